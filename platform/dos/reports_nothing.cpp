// Linked into a program that reports no failure of its own: hard errors
// get DOS's own question, and too little memory at start ends the program
// without a line ("$" is DOS's empty text).
extern const bool dos_answers_hard_errors = false;
extern "C" [[gnu::used, gnu::section(".rodata.memory_message")]] const char dos_memory_message[] = "$";
