// Linked into a program that installs no critical-error handler of its own:
// hard errors get DOS's standard question.
extern const bool dos_answers_hard_errors = false;
