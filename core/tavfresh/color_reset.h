// TAVFRESH: restores the default colours without any dialogue. It marks the
// stored colour table as not set and has the command interpreter run
// TAVCOLOR, which then writes the defaults for the present adapter.
#pragma once

constexpr char color_editor_command[] = "tavcolor";

// Gives back the spare memory, writes the reset marker, runs "tavcolor"
// through the interpreter and ends: status 0 when both were done, or 1
// when the marker could not be written, or the interpreter did not run or
// gave back a code other than 0, so that the reset was not carried out;
// the machine is told which. A marker written that the file's commit or
// close then failed starts nothing. It never shows anything.
[[noreturn]] void run_color_reset();
