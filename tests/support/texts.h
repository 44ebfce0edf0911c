// The texts the programs show that the tests compare, each written once:
// the error report's messages and words, TAVCOLOR's screen and TAVROKEY's
// dialogue. tav_support.py reads every `inline constexpr char` of this
// file for the Python tests (TEXTS.name), so an entry is one string
// literal, whose escapes are \" and \\ alone.
#pragma once

#include <string>
#include <string_view>

namespace texts {

// The error report, by error number, and its line's words:
// "<message> in module <8 characters> at address <ssss>:<oooo>".
inline constexpr char illegal_function_call[] = "Illegal function call";
inline constexpr char out_of_memory[] = "Out of memory";
inline constexpr char out_of_string_space[] = "Out of string space";
inline constexpr char device_fault[] = "Device fault";
inline constexpr char device_io_error[] = "Device I/O error";
inline constexpr char disk_full[] = "Disk full";
inline constexpr char too_many_files[] = "Too many files";
inline constexpr char device_unavailable[] = "Device unavailable";
inline constexpr char permission_denied[] = "Permission denied";
inline constexpr char disk_not_ready[] = "Disk not ready";
inline constexpr char disk_media_error[] = "Disk-media error";
inline constexpr char path_file_access_error[] = "Path/File access error";
inline constexpr char path_not_found[] = "Path not found";
inline constexpr char unprintable_error[] = "Unprintable error";
inline constexpr char in_module[] = " in module ";
inline constexpr char at_address[] = " at address ";
// A report's line without its line ends; `module` as the line shows it,
// padded to eight characters, and `address` left out for a line's start.
inline std::string report(std::string_view message, std::string_view module, std::string_view address = "") {
    std::string line(message);
    line += in_module;
    line += module;
    line += at_address;
    line += address;
    return line;
}
// The DOS programs' start where DOS gives too little memory for them.
inline constexpr char not_enough_memory[] = "Not enough memory";
// The question after the report, where both standard handles are the console.
inline constexpr char hit_any_key[] = "Hit any key to return to system";

// TAVCOLOR: the instructions of rows 2 and 4-8, the line of row 9, the
// questions of rows 10 and 11 and the answer that replaces them.
inline constexpr char instructions_title[] = "Instructions to change the colors within TAVRO:";
inline constexpr char instructions_types[] =
    "The four types of text within TAVRO are displayed on the bottom of the screen.";
inline constexpr char instructions_select[] = "Press F1, F2, F3, or F4 to select the type of text to change.";
inline constexpr char instructions_pick[] = "Then type in the row (1-8) and the column (A-P) of the desired color.";
inline constexpr char instructions_match[] = "Your selection must show all three x's as the same color.";
inline constexpr char instructions_exit[] = "Press <Esc> to exit.";
inline constexpr char restore_line[] = "Press R to retrieve the colors that were originally installed.";
inline constexpr char row_prompt[] = "Enter the row (1-8) for    : ";
inline constexpr char column_prompt[] = "Enter the column (A-P) for : ";
inline constexpr char has_been_changed[] = " has been changed.";
// The four types of text, by F1-F4; row 24 labels each "F1:" and so on.
inline constexpr char bright_text[] = "Bright text";
inline constexpr char normal_text[] = "Normal text";
inline constexpr char help_text[] = "Help text";
inline constexpr char highlighted_text[] = "Highlighted text";

// TAVROKEY: the dialogue's rows 3, 5, 7, 9, 11, 15 and 19; the key names
// follow "<" and a ">" closes them.
inline constexpr char current_key[] = "Currently the trigger key is : <";
inline constexpr char key_question[] = "Press the key that you wish to become the new trigger key.";
inline constexpr char key_letter[] = "It may be either :  - a letter (A - Z)";
inline constexpr char key_function[] = "- a function key (F1 - F10)";
inline constexpr char key_digit[] = "- or a number on the top row on the keyboard. (0 - 9)";
inline constexpr char key_now[] = "Press the key now...";
inline constexpr char new_key[] = "The trigger key is now <";

}  // namespace texts
