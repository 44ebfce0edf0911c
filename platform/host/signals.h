// The Linux machine's signal handlers. A handler may touch only what was
// set before the signal came, so the terminal code tells them here which
// terminal is ours, in which modes, and the bytes that give it back: the
// handlers own the giving-back from a signal, the terminal code the rest.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace host {

// Every signal that ends the program gives the terminal back and then ends
// it by that same signal, Ctrl+Z gives it back while the program is
// suspended and takes it again after, a crash gives it back (on a stack of
// its own) before the crash goes on, a change of window size asks for a
// redraw.
void install_signals();

// The terminal `tty`: its own modes `saved`, and `raw`, the mode the
// program runs it in.
void signals_know_terminal(int tty, const termios& saved, const termios& raw);

// The bytes that give the terminal its colours and cursor back and put the
// cursor on a fresh line below the screen, for the shell's prompt, after
// an end by signal or a suspension. Bytes beyond what a handler can keep
// leave the bytes kept before.
void signals_know_release_bytes(std::string_view bytes);

// The program started by load-and-execute while it runs, 0 when none: a
// stop signal is passed on to it and waited for, Ctrl+Z and SIGCONT too.
void signals_know_child(pid_t child);

// Whether the terminal is in the program's mode, for a handler to give back.
void set_terminal_taken(bool taken);

// Whether the window changed size, or the program came back from being
// suspended, since the last call: either way the screen is drawn anew.
bool window_resized();

// The terminal has gone away while the program reads its keys (its hangup
// signal ignored, or not sent): no key will ever come. The program ends as
// the hangup signal ends it, writing nothing.
void terminal_gone();

}  // namespace host
