#include "faces/linux/color_face.h"

#include "core/common/program_end.h"
#include "core/tavcolor/editor_loop.h"
#include "core/tavcolor/editor_screen.h"
#include "faces/linux/color_words.h"

namespace command_line {

const char color_usage[] =
    "  tavcolor --print [--file PATH]\n"
    "      the colours of the four types of text, one line each\n"
    "  tavcolor --set TYPE=FG/BG... [--defaults[=color|mono]] [--file PATH]\n"
    "      sets the named types as the editor's row and column do; TYPE is\n"
    "      bright, normal, help or highlighted, FG 0-15 and BG 0-7 or their\n"
    "      names (black blue green cyan red magenta brown \"light grey\"\n"
    "      \"dark grey\" \"light blue\" ... yellow white)\n"
    "  tavcolor --defaults[=color|mono] [--file PATH]\n"
    "      the default colours, as R and Esc in the editor write them; of\n"
    "      the display the editor would find, unless named\n"
    "  --file PATH  that settings file instead of the tavdata beside tavcolor\n";

namespace {

constexpr char program[] = "tavcolor";
constexpr std::string_view defaults_option = "--defaults";

bool is_option(std::string_view arg) {
    return arg.substr(0, 2) == "--";
}

// "TYPE=FG/BG" into the request, or the reason why not.
std::string take_assignment(std::string_view arg, ColorRequest& request) {
    size_t equals = arg.find('=');
    size_t slash = arg.find('/', equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || slash == std::string_view::npos)
        return "\"" + std::string(arg) + "\" is not TYPE=FG/BG";
    std::string_view type_part = arg.substr(0, equals);
    std::optional<TextType> type = type_of_word(type_part);
    if (!type)
        return "unknown type \"" + std::string(type_part) + "\": the types are bright, normal, help, highlighted";
    std::string type_text = type_word(*type);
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
        std::optional<int> value = color_of_word(parts[i].word);
        std::string range = "0-" + std::to_string(parts[i].count - 1);
        if (!value)
            return "the " + std::string(parts[i].what) + " of " + type_text + " is \"" + std::string(parts[i].word) +
                   "\", not a colour " + range + " or a colour's name";
        if (*value >= parts[i].count) {
            std::string given = "\"" + std::string(parts[i].word) + "\"";
            bool shows_value = *value < too_large_color && std::to_string(*value) != parts[i].word;
            if (shows_value) given += " (" + std::to_string(*value) + ")";
            return "the " + std::string(parts[i].what) + " of " + type_text + " must be " + range + ", not " + given;
        }
        values[i] = *value;
    }
    request.colors[*type - 1] = TypeColors{static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1])};
    return "";
}

// "--defaults" or "--defaults=color|mono" into the request; false when
// `arg` is no --defaults option.
bool take_defaults(std::string_view arg, ColorRequest& request) {
    if (arg.substr(0, defaults_option.size()) != defaults_option) return false;
    std::string_view kind = arg.substr(defaults_option.size());
    if (kind == "=color")
        request.kind = AdapterKind::Color;
    else if (kind == "=mono")
        request.kind = AdapterKind::Monochrome;
    else if (!kind.empty() && kind[0] == '=')
        request.error = "--defaults takes color or mono, not \"" + std::string(kind.substr(1)) + "\"";
    else if (!kind.empty())
        return false;
    if (request.defaults && request.error.empty()) request.error = "--defaults is given twice";
    request.defaults = true;
    return true;
}

}  // namespace

std::optional<ColorRequest> parse_color_request(const Arguments& args) {
    if (args.empty()) return std::nullopt;
    ColorRequest request;
    bool setting = false;  // behind --set: its TYPE=FG/BG words
    bool any_set = false;
    for (size_t i = 0; i < args.size() && request.error.empty(); ++i) {
        std::string_view arg = args[i];
        bool taken = true;
        if (arg == "--print") {
            if (request.print) request.error = "--print is given twice";
            request.print = true;
        } else if (arg == "--set") {
            setting = true;
            any_set = true;
        } else if (take_defaults(arg, request) || take_file_option(args, i, request.file, request.error)) {
        } else if (setting && !is_option(arg)) {
            request.error = take_assignment(arg, request);
            continue;
        } else {
            taken = false;
        }
        if (!taken && i == 0) return std::nullopt;
        if (!taken) request.error = "unknown argument \"" + std::string(arg) + "\"";
        setting = setting && arg == "--set";
    }
    bool any_colors = false;
    for (const auto& c : request.colors) any_colors = any_colors || c.has_value();
    if (!request.error.empty()) return request;
    if (any_set && !any_colors)
        request.error = "--set needs TYPE=FG/BG, for instance bright=14/1";
    else if (request.print && (any_set || request.defaults))
        request.error = "--print goes with --file only";
    else if (!request.print && !any_set && !request.defaults)
        request.error = "--file goes with --print, --set or --defaults";
    return request;
}

ColorTable requested_table(const ColorRequest& request, const ColorTableText& stored, AdapterKind display) {
    ColorTable table = starting_color_table(stored, display).table;
    if (request.defaults) set_default_colors(table, request.kind.value_or(display));
    for (int k = Bright; k <= Highlighted; ++k) {
        const std::optional<TypeColors>& c = request.colors[k - 1];
        if (!c) continue;
        foreground(table, static_cast<TextType>(k)) = c->foreground;
        background(table, static_cast<TextType>(k)) = c->background;
    }
    return table;
}

std::string color_report(const std::string& name, uint32_t length, const ColorTableText& stored, AdapterKind display) {
    std::string text;
    if (length < color_table_last_record)
        text = "The colour table is absent: " + name + " holds " + std::to_string(length) + " bytes, the table bytes " +
               std::to_string(color_table_first_record) + "-" + std::to_string(color_table_last_record) + ".\n";
    ColorTable stored_table = decode_color_table(stored);
    if (!color_table_is_set(stored_table))
        return "The colour table is not set: its first field reads " + std::to_string(stored_table.cells[0][0]) +
               ", above 90 (100 is the reset marker). tavcolor writes the display's default colours at its next "
               "start.\n";
    // What TAVCOLOR starts from: records that never held a colour give the
    // display's defaults.
    if (!holds_a_color(stored))
        text += "The colour table holds no colour yet; tavcolor starts from the display's defaults:\n";
    else if (!text.empty())
        return text;
    ColorTable table = starting_color_table(stored, display).table;
    for (int k = Bright; k <= Highlighted; ++k) {
        const int16_t* cells = table.cells[k - 1];
        text += std::string(type_name(static_cast<TextType>(k))) + ": " + color_text(cells[0]) + " on " +
                color_text(cells[1]) + "\n";
    }
    return text;
}

int run_color_command_line(int argc, char** argv) {
    std::optional<ColorRequest> request = parse_color_request(Arguments(argv + 1, argv + argc));
    if (!request) return not_ours;
    if (!request->error.empty()) return refuse(program, request->error, color_usage);
    OpenedFile opened = open_file(argc, argv, program, color_editor_module, request->file, !request->print);
    AdapterKind display = detect_adapter(opened.console);
    if (!opened.found) answer(opened, program, "There is no settings file " + opened.name + ".\n");
    ColorTableText stored = read_color_table_text(opened.console, opened.file);
    if (request->print)
        answer(opened, program,
               color_report(opened.name, settings_file_length(opened.console, opened.file), stored, display));
    ColorTable table = requested_table(*request, stored, display);
    save_color_table(opened.console, opened.file, table);
    answer(opened, program, "");
}

}  // namespace command_line
