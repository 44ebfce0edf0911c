// Linked into a program that reports no failure of its own: hard errors
// get DOS's own question (no INT 24h handler is set, so none is linked),
// and too little memory at start ends the program without a line ("$" is
// DOS's empty text).
#include "platform/dos/machine_dos.h"

void dos_answer_hard_errors() {}
extern "C" [[gnu::used, gnu::section(".rodata.memory_message")]] const char dos_memory_message[] = "$";
