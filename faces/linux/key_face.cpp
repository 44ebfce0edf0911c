/*
 * Turns the arguments after the program's name into a request, then either leaves the run to the
 * dialogue or opens the settings file to store or report the trigger key. Parsing touches no file,
 * so bad arguments are refused before anything is opened. Storing and reporting use the same key
 * table and the same field composer, so a key stored here compares equal byte for byte when it is
 * printed. A run that opens the file ends inside answer or missing_file and does not return to
 * main.
 */
#include "faces/linux/key_face.h"

#include "core/common/program_end.h"
#include "core/tavrokey/trigger_key_editor.h"
#include "platform/emulated_pc/upper_case.h"

namespace command_line {

const char key_usage[] =
    "Usage: tavrokey [--file PATH]\n"
    "       tavrokey --print [--as-options] [--file PATH]\n"
    "       tavrokey --set KEY [--file PATH]\n"
    "       tavrokey --help | -h | --version\n";

const char key_options[] =
    "  --print       the trigger key's name; status 3 where no key is stored\n"
    "  --as-options  with --print: the word --set takes back (the same name)\n"
    "  --set KEY     stores KEY as the dialogue does: a letter A-Z (either\n"
    "                case), a digit 0-9 or F1-F10\n"
    "  --file PATH   that settings file instead of the tavdata beside tavrokey,\n"
    "                for the dialogue too (TAVDATA=PATH does the same)\n";

namespace {

constexpr char program[] = "tavrokey";

using emulated_pc::upper;

// Only `name` is folded to upper case, so key_name must already be upper case.
bool same_name(std::string_view name, const char* key_name) {
    size_t i = 0;
    // The size is tested first because a string_view need not end in NUL.
    for (; i < name.size() && key_name[i] != 0; ++i)
        if (upper(name[i]) != key_name[i]) return false;
    // Both must end together: "F1" against "F10" stops at i = 2 with '0' still left, so it does
    // not match.
    return i == name.size() && key_name[i] == 0;
}

// The field as the dialogue writes it for the key named `name`, if the
// name is a key's.
std::optional<TriggerKeyField> field_of_name(std::string_view name) {
    TriggerKey key{};
    if (!choose_trigger_key(key_table, key_stroke_of_name(name), key)) return std::nullopt;
    return compose_trigger_key_field(key.code, key.name);
}

// The copy is bounded by the stored length, so text needs no NUL at its end.
std::string as_text(const KeyName& name) {
    return std::string(name.text, name.length);
}

}  // namespace

KeyStroke key_stroke_of_name(std::string_view name) {
    // Any single character passes, even one that is no key; choose_trigger_key decides whether the
    // table has it.
    if (name.size() == 1) return KeyStroke{1, {static_cast<uint8_t>(name[0]), 0}};
    // A match at index 2 of the names gives the code first_function_key + 2.
    for (uint8_t k = first_function_key; k <= last_function_key; ++k)
        if (same_name(name, function_key_names.names[k - first_function_key])) return KeyStroke{2, {0, k}};
    return KeyStroke{0, {0, 0}};
}

KeyRequest parse_key_request(const Arguments& args) {
    KeyRequest request;
    // The loop stops at the first error, so later arguments cannot replace its message.
    for (size_t i = 0; i < args.size() && request.error.empty(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") {
            request.error = operands_after(args, i);
            break;
        } else if (arg == "--print") {
            if (request.print) request.error = "--print is given twice";
            request.print = true;
        } else if (arg == "--as-options") {
            if (request.as_options) request.error = "--as-options is given twice";
            request.as_options = true;
        } else if (arg == "--set") {
            if (request.key) request.error = "--set is given twice";
            // A word beginning with "--" is taken as the next option, so "--set --print" lacks a
            // key, while "--set -x" is refused as an unknown key.
            bool named = i + 1 < args.size() && args[i + 1].substr(0, 2) != "--";
            std::string_view name = named ? args[++i] : std::string_view();
            TriggerKey key{};
            if (!named)
                request.error = "--set needs a key: a letter A-Z, a digit 0-9 or F1-F10";
            else if (!choose_trigger_key(key_table, key_stroke_of_name(name), key))
                request.error =
                    "\"" + std::string(name) + "\" is no key TAVRO can take: a letter A-Z, a digit 0-9 or F1-F10";
            request.key = key;
        } else if (!take_file_option(args, i, request.file, request.error)) {
            request.error = not_taken(arg);
        }
    }
    // Combinations are checked after the loop, so --as-options may stand before --print.
    if (!request.error.empty()) return request;
    if (request.print && request.key)
        request.error = "--print goes with --as-options and --file only";
    else if (request.as_options && !request.print)
        request.error = "--as-options goes with --print only";
    request.dialogue = !request.print && !request.key;
    return request;
}

KeyReport key_report(const std::string& file_name, uint32_t length, const KeyName& name, const TriggerKeyField& bytes) {
    // With the field at bytes 19-23 the limit is 19 + 5 - 1 = 23: a length of 22 is too short, 23
    // is enough.
    if (length < trigger_key_first_record + trigger_key_field_size - 1)
        return {"",
                file_name + " holds no trigger key: it ends at byte " + std::to_string(length) + ", before bytes 19-23",
                status_not_stored};
    // A readable name is not enough: the field is composed anew from it and all its bytes must
    // agree.
    std::optional<TriggerKeyField> known = field_of_name(as_text(name));
    bool same = known.has_value();
    // `same` is tested first, so `known` is not read when it is empty.
    for (uint8_t i = 0; same && i < trigger_key_field_size; ++i) same = known->bytes[i] == bytes.bytes[i];
    if (same) return {as_text(name) + "\n", "", 0};
    std::string text = "the trigger key field holds no known key: bytes 19-23 are";
    for (uint8_t byte : bytes.bytes) text += " " + std::to_string(byte);
    return {"", text, status_not_stored};
}

int run_key_command_line(int argc, char** argv) {
    KeyRequest request = parse_key_request(Arguments(argv + 1, argv + argc));
    if (!request.error.empty()) return refuse(program, request.error);
    FileOption file = chosen_file(request.file);
    if (request.dialogue) {
        // This must come before the return, since main then starts the program, which opens the
        // file itself.
        hand_file_to_program(file);
        return not_ours;
    }
    OpenedFile opened =
        open_file(argc, argv, program, trigger_key_module, file, request.print ? FileUse::read : FileUse::write);
    if (!opened.found) missing_file(opened, program);
    if (request.key) {
        write_trigger_key_field(opened.console, opened.file,
                                compose_trigger_key_field(request.key->code, request.key->name));
        // answer does not return, so --set never reaches the reading below.
        answer(opened, program, "");
    }
    KeyName name = read_trigger_key_name(opened.console, opened.file);
    TriggerKeyField bytes{};
    // key_report checks the file's length before it looks at these bytes.
    for (uint8_t i = 0; i < trigger_key_field_size; ++i)
        bytes.bytes[i] = read_record(opened.console, opened.file, static_cast<uint16_t>(trigger_key_first_record + i));
    KeyReport report = key_report(opened.name, settings_file_length(opened.console, opened.file), name, bytes);
    // The note goes out first because answer ends the run.
    if (!report.note.empty()) tell(program, report.note);
    answer(opened, program, report.line, report.status);
}

}  // namespace command_line
