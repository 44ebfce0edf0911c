// The POSIX calls the programs' command-line face makes that the Windows C
// library lacks, by their POSIX names. Each source of the face is
// compiled with this header first on Windows (CMakeLists.txt), so that the
// face is one source for both consoles.
#pragma once

// Sets `name` to `value` for this program and the programs it starts.
int setenv(const char* name, const char* value, int overwrite);

// The words for a signal number, as the end of a child names it.
const char* strsignal(int number);

// The user and group, real and effective: Windows has no program that runs
// as another user by a mode bit, so the two are always the same.
unsigned getuid();
unsigned geteuid();
unsigned getgid();
unsigned getegid();
