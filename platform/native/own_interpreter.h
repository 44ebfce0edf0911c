// A program that runs the command interpreter never runs beneath itself:
// with COMSPEC naming it, or naming an interpreter that runs it, each run
// would start the next without end. The machine marks the environment of
// every child it loads with the loading program's process id; a program
// that runs the interpreter refuses to start where it finds that mark, or
// where COMSPEC names the running program itself (on Linux also where a
// process above it runs the same program file, the mark dropped with the
// environment on the way).
#pragma once

#include <string>

namespace native {

// "TAVFRESH_PARENT=<process id>" in the environment of each child of
// load-and-execute: TAVFRESH is the one program that loads a child.
constexpr char parent_variable[] = "TAVFRESH_PARENT";

// Why the program must not run, checked before anything is done: it runs
// beneath a program that loaded it or beneath itself, or COMSPEC names the
// running program. Empty when it may run. The text holds the mark and
// COMSPEC as they were found, control bytes and all.
std::string run_beneath_itself();

}  // namespace native
