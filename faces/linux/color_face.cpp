/*
 * Turns TAVCOLOR's arguments into a ColorRequest, and that into a printed report, a changed
 * settings file or a hand-over to the editor. Parsing opens no file, and run_color_command_line
 * refuses a bad request before it opens anything. Unless the editor is to run, it then opens the
 * settings file, finds the display and reads the stored colour records, from which color_report
 * (for --print) and requested_table (for --set and --defaults) both start. Errors travel as text
 * in the request, where an empty text means none, and parsing stops at the first.
 */
#include "faces/linux/color_face.h"

#include "core/common/program_end.h"
#include "core/tavcolor/editor_loop.h"
#include "core/tavcolor/editor_screen.h"
#include "faces/linux/color_words.h"

namespace command_line {

const char color_usage[] =
    "Usage: tavcolor [--file PATH]\n"
    "       tavcolor --print [--as-options] [--file PATH]\n"
    "       tavcolor --set TYPE=FG/BG... [--defaults[=color|mono]] [--file PATH]\n"
    "       tavcolor --defaults[=color|mono] [--file PATH]\n"
    "       tavcolor --help | -h | --version\n";

const char color_options[] =
    "  --print       the colours of the four types of text, one line each;\n"
    "                status 3 where no table is stored (the defaults shown)\n"
    "  --as-options  with --print: one line of the words --set takes back,\n"
    "                such as bright=14/1 normal=7/1 help=15/1 highlighted=0/3\n"
    "  --set TYPE=FG/BG...\n"
    "                sets the named types as the editor's row and column do;\n"
    "                TYPE is bright, normal, help or highlighted, FG 0-15 and\n"
    "                BG 0-7 or their names (black blue green cyan red magenta\n"
    "                brown \"light grey\" \"dark grey\" \"light blue\" ... white)\n"
    "  --defaults[=color|mono]\n"
    "                the default colours, as R and Esc in the editor write them;\n"
    "                of the display the editor would find, unless named\n"
    "  --file PATH   that settings file instead of the tavdata beside tavcolor,\n"
    "                for the editor too (TAVDATA=PATH does the same)\n";

namespace {

constexpr char program[] = "tavcolor";

// The first of the records 48-83 that the file holds (of its `length`)
// whose byte is no digit, from 0; past the table when none is.
size_t first_non_digit(const ColorTableText& stored, uint32_t length) {
    // Records count from 1, so a file of 50 records holds 50 - 48 + 1 = 3 bytes of the table. The
    // shorter file is tested for first because the subtraction is unsigned and would wrap round to
    // a huge count.
    size_t held = length < color_table_first_record ? 0 : length - color_table_first_record + 1;
    // Bytes past the end of the file are not judged here: color_report treats a file that ends
    // inside the table as a case of its own.
    for (size_t i = 0; i < sizeof stored.bytes && i < held; ++i)
        if (stored.bytes[i] < '0' || stored.bytes[i] > '9') return i;
    return sizeof stored.bytes;
}
constexpr std::string_view defaults_option = "--defaults";

// Only a double dash counts, so a word such as "-x" behind --set goes to take_assignment and is
// refused there as no TYPE=FG/BG.
bool is_option(std::string_view arg) {
    return arg.substr(0, 2) == "--";
}

// "TYPE=FG/BG" into the request, or the reason why not.
std::string take_assignment(std::string_view arg, ColorRequest& request) {
    size_t equals = arg.find('=');
    // The search starts at the equals sign, so a slash in the type's part is not taken for the
    // separator: "bright=14/1" splits at 6 and 9 into "bright", "14" and "1".
    size_t slash = arg.find('/', equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || slash == std::string_view::npos)
        return "\"" + std::string(arg) + "\" is not TYPE=FG/BG";
    std::string_view type_part = arg.substr(0, equals);
    std::optional<TextType> type = type_of_word(type_part);
    if (!type)
        return "unknown type \"" + std::string(type_part) + "\": the types are bright, normal, help, highlighted";
    std::string type_text = type_word(*type);
    // Types count from 1 and slots from 0. A filled slot is what shows a repeated type, also when
    // the two stand behind separate --set options.
    if (request.colors[*type - 1]) return type_text + " is given twice";
    struct Part {
        std::string_view word;
        const char* what;
        int count;
    };
    // The editor's ranges: its palette's columns are the foregrounds, its
    // rows the backgrounds.
    const Part parts[2] = {{arg.substr(equals + 1, slash - equals - 1), "foreground", grid_columns},
                           {arg.substr(slash + 1), "background", grid_rows}};
    int values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // color_of_word checks no range, so names and numbers meet the same limit below: "yellow"
        // reads as 14, which is a foreground but no background.
        std::optional<int> value = color_of_word(parts[i].word);
        std::string range = "0-" + std::to_string(parts[i].count - 1);
        if (!value)
            return "the " + std::string(parts[i].what) + " of " + type_text + " is \"" + std::string(parts[i].word) +
                   "\", not a colour " + range + " or a colour's name";
        if (*value >= parts[i].count) {
            std::string given = "\"" + std::string(parts[i].word) + "\"";
            // The number is added only where it tells something new: the background "yellow" is
            // reported with (14), the background "14" without. At too_large_color the value need
            // not be the number that was typed, so it is left out.
            bool shows_value = *value < too_large_color && std::to_string(*value) != parts[i].word;
            if (shows_value) given += " (" + std::to_string(*value) + ")";
            return "the " + std::string(parts[i].what) + " of " + type_text + " must be " + range + ", not " + given;
        }
        values[i] = *value;
    }
    // Reached only when both parts are good, so a refused word leaves its slot empty.
    request.colors[*type - 1] = TypeColors{static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1])};
    return "";
}

// "--defaults" or "--defaults=color|mono" into the request; false when
// `arg` is no --defaults option.
bool take_defaults(std::string_view arg, ColorRequest& request) {
    if (arg.substr(0, defaults_option.size()) != defaults_option) return false;
    // No rest leaves the kind to the display, and a rest that begins with "=" must be a known
    // kind. Other text, as in "--defaultsx", makes it a different word, which goes back to the
    // caller with the request untouched.
    std::string_view kind = arg.substr(defaults_option.size());
    if (kind == "=color")
        request.kind = AdapterKind::Color;
    else if (kind == "=mono")
        request.kind = AdapterKind::Monochrome;
    else if (!kind.empty() && kind[0] == '=')
        request.error = "--defaults takes color or mono, not \"" + std::string(kind.substr(1)) + "\"";
    else if (!kind.empty())
        return false;
    // The error of a bad kind is kept rather than replaced. The result is true even then, since
    // the word was recognised; the caller's loop stops at the error.
    if (request.defaults && request.error.empty()) request.error = "--defaults is given twice";
    request.defaults = true;
    return true;
}

}  // namespace

// Reads the words one by one, then checks which options may stand together: --set and --defaults
// may, --print goes with neither. Callers must look at error before editor, because "--as-options"
// alone sets both.
ColorRequest parse_color_request(const Arguments& args) {
    ColorRequest request;
    bool setting = false;  // behind --set: its TYPE=FG/BG words
    bool any_set = false;
    for (size_t i = 0; i < args.size() && request.error.empty(); ++i) {
        std::string_view arg = args[i];
        bool taken = true;
        if (arg == "--") {
            // Whatever follows "--" is refused, even behind --set. The break still leads to the
            // checks below the loop, so "--set --" is refused for want of a colour.
            request.error = operands_after(args, i);
            break;
        } else if (arg == "--print") {
            if (request.print) request.error = "--print is given twice";
            request.print = true;
        } else if (arg == "--as-options") {
            if (request.as_options) request.error = "--as-options is given twice";
            request.as_options = true;
        } else if (arg == "--set") {
            setting = true;
            any_set = true;
        } else if (take_defaults(arg, request) || take_file_option(args, i, request.file, request.error)) {
        } else if (setting && !is_option(arg)) {
            // The continue below passes over the line that closes --set's list, so further
            // assignments may follow this one.
            request.error = take_assignment(arg, request);
            continue;
        } else {
            taken = false;
        }
        if (!taken) request.error = not_taken(arg);
        // An option other than --set closes the list: in "--set bright=14/1 --file x help=15/1"
        // the last word is an unexpected operand. Here arg still names the option, though
        // take_file_option may have moved i on to its path.
        setting = setting && arg == "--set";
    }
    bool any_colors = false;
    for (const auto& c : request.colors) any_colors = any_colors || c.has_value();
    if (!request.error.empty()) return request;
    // A --set without words leaves no trace in the colours, hence the separate flag; unchecked,
    // such a run would go on to save a table with no colour set.
    if (any_set && !any_colors)
        request.error = "--set needs TYPE=FG/BG, for instance bright=14/1";
    else if (request.print && (any_set || request.defaults))
        request.error = "--print goes with --as-options and --file only";
    else if (request.as_options && !request.print)
        request.error = "--as-options goes with --print only";
    request.editor = !request.print && !any_set && !request.defaults;
    return request;
}

ColorTable requested_table(const ColorRequest& request, const ColorTableText& stored, AdapterKind display) {
    ColorTable table = starting_color_table(stored, display).table;
    // Runs before the colours of --set are put in, so "--defaults --set bright=14/1" gives the
    // defaults with only bright changed. A kind named in the option wins over the display found.
    if (request.defaults) set_default_colors(table, request.kind.value_or(display));
    for (int k = Bright; k <= Highlighted; ++k) {
        const std::optional<TypeColors>& c = request.colors[k - 1];
        if (!c) continue;
        foreground(table, static_cast<TextType>(k)) = c->foreground;
        background(table, static_cast<TextType>(k)) = c->background;
    }
    return table;
}

ColorReport color_report(const std::string& name, uint32_t length, const ColorTableText& stored, AdapterKind display,
                         bool as_options) {
    ColorReport report;
    ColorTable stored_table = decode_color_table(stored);
    // The order of the cases matters: a table of blanks also has a byte that is no digit, so the
    // test for no digit at all must come before that one. The first three cases set
    // status_not_stored; a file that merely ends inside the table gets a note and keeps status 0.
    if (!color_table_is_set(stored_table)) {
        report.status = status_not_stored;
        report.note = "the colour table is not set: its first field reads " + std::to_string(stored_table.cells[0][0]) +
                      ", above 90 (100 is the reset marker); these are the display's defaults, which tavcolor "
                      "writes at its next start";
    } else if (!holds_a_color(stored)) {
        report.status = status_not_stored;
        report.note = name + " holds no colour table (no digit in bytes " + std::to_string(color_table_first_record) +
                      "-" + std::to_string(color_table_last_record) +
                      "); these are the display's defaults, which tavcolor starts from";
    } else if (size_t at = first_non_digit(stored, length); at < sizeof stored.bytes) {
        report.status = status_not_stored;
        // The index counts from 0 within the table, so an index of 2 is reported as byte 50 of the
        // file.
        report.note = name + " holds a byte that is no digit in its colour table (byte " +
                      std::to_string(color_table_first_record + at) + " of bytes " +
                      std::to_string(color_table_first_record) + "-" + std::to_string(color_table_last_record) +
                      "); these are the colours tavcolor reads from it";
    } else if (length < color_table_last_record) {
        // With 60 records, for instance, 13 bytes of the table are there and the other 23 read as
        // 0.
        report.note = name + " ends at byte " + std::to_string(length) + ", inside the colour table (bytes " +
                      std::to_string(color_table_first_record) + "-" + std::to_string(color_table_last_record) +
                      "): its missing bytes read as 0";
    }
    // The colours as the editor shows them, whatever a damaged table holds:
    // its label bar's attribute byte, foreground 0-15, background 0-7 and
    // the blink bit.
    ColorTable table = starting_color_table(stored, display).table;
    for (int k = Bright; k <= Highlighted; ++k) {
        TextType type = static_cast<TextType>(k);
        // An attribute of 9E hex gives foreground 14, background 1 and the blink bit. The words
        // for --set cannot express blinking, so only the long form mentions it.
        uint8_t attribute = label_attribute(table, type);
        int foreground = attribute & 15, background = (attribute >> 4) & 7;
        if (as_options)
            report.lines += (k == Bright ? "" : " ") + type_word(type) + "=" + std::to_string(foreground) + "/" +
                            std::to_string(background) + (k == Highlighted ? "\n" : "");
        else
            report.lines += std::string(type_name(type)) + ": " + color_text(foreground) + " on " +
                            color_text(background) + ((attribute & 0x80) != 0 ? ", blinking" : "") + "\n";
    }
    return report;
}

// Returns only for a refusal or for the editor. Every other run ends inside missing_file or
// answer, which terminate the program, so no return stands at the end.
int run_color_command_line(int argc, char** argv) {
    ColorRequest request = parse_color_request(Arguments(argv + 1, argv + argc));
    if (!request.error.empty()) return refuse(program, request.error);
    FileOption file = chosen_file(request.file);
    if (request.editor) {
        // Must come before the return, which lets the program start and open its settings file.
        hand_file_to_program(file);
        return not_ours;
    }
    OpenedFile opened =
        open_file(argc, argv, program, color_editor_module, file, request.print ? FileUse::read : FileUse::write);
    AdapterKind display = detect_adapter(opened.console);
    // Does not come back, so the reads below have an open file.
    if (!opened.found) missing_file(opened, program);
    ColorTableText stored = read_color_table_text(opened.console, opened.file);
    if (request.print) {
        ColorReport report = color_report(opened.name, settings_file_length(opened.console, opened.file), stored,
                                          display, request.as_options);
        if (!report.note.empty()) tell(program, report.note);
        // Does not come back either, which keeps --print from reaching save_color_table below.
        answer(opened, program, report.lines, report.status);
    }
    ColorTable table = requested_table(request, stored, display);
    // Saved before answer is called, so status 0 is given only once the save has returned.
    save_color_table(opened.console, opened.file, table);
    answer(opened, program, "");
}

}  // namespace command_line
