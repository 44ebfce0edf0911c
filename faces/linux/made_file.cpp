// What a settings file that a run made holds, for the line that says the
// run made it: the records as each program leaves a new file.
#include <string>
#include <vector>

#include "core/tavcolor/color_table.h"
#include "core/tavcolor/editor_screen.h"
#include "core/tavfresh/reset_marker.h"
#include "core/tavrokey/trigger_key_field.h"
#include "faces/linux/color_words.h"
#include "platform/native/notes.h"

namespace {

// The types whose colours in `table` are not those of `defaults`, as
// "Bright text 4 (red) on 1 (blue)", joined by ", ".
std::string types_set(const ColorTable& table, const ColorTable& defaults) {
    std::string text;
    // The types count from 1 and the table's rows from 0, hence k - 1. An empty result means that
    // no type differs, which colours uses as its test for equal tables.
    for (int k = Bright; k <= Highlighted; ++k) {
        const int16_t* cells = table.cells[k - 1];
        if (cells[0] == defaults.cells[k - 1][0] && cells[1] == defaults.cells[k - 1][1]) continue;
        if (!text.empty()) text += ", ";
        text += std::string(type_name(static_cast<TextType>(k))) + " " + command_line::color_text(cells[0]) + " on " +
                command_line::color_text(cells[1]);
    }
    return text;
}

std::string colours(const std::vector<uint8_t>& records, bool monochrome) {
    ColorTableText stored{};
    // Records are numbered from 1 and the vector from 0. The caller's length check must cover all
    // of stored.bytes, since nothing is checked here.
    for (size_t i = 0; i < sizeof stored.bytes; ++i) stored.bytes[i] = records[color_table_first_record - 1 + i];
    ColorTable table = decode_color_table(stored);
    ColorTable display{};
    set_default_colors(display, monochrome ? AdapterKind::Monochrome : AdapterKind::Color);
    ColorTable other{};
    set_default_colors(other, monochrome ? AdapterKind::Color : AdapterKind::Monochrome);
    // The display's own defaults are compared first, so they win if both default tables agree.
    std::string set = types_set(table, display);
    if (set.empty()) return "with the display's default colours";
    // The match is with the other adapter, so the words are swapped: on a monochrome display this
    // says "colour".
    if (types_set(table, other).empty())
        return std::string("with the default colours of a ") + (monochrome ? "colour" : "monochrome") + " display";
    return "with the colours " + set + " and the display's default colours for the rest";
}

}  // namespace

std::string native::made_file_holds(const std::vector<uint8_t>& records, bool monochrome) {
    // `first` counts from 1: a field of 5 at record 19 needs 19 - 1 + 5 = 23 records.
    auto holds = [&records](size_t first, size_t count) { return records.size() >= first - 1 + count; };
    if (holds(color_table_first_record, reset_marker_length) &&
        std::string(records.begin() + reset_marker_offset,
                    records.begin() + reset_marker_offset + reset_marker_length) ==
            std::string(reset_marker, reset_marker_length))
        return "with the reset marker, for TAVCOLOR to write the default colours";
    // The marker is tested before this, or a file long enough for both would have its marker
    // decoded as colours.
    if (holds(color_table_first_record, color_field_count * color_field_width)) return colours(records, monochrome);
    if (holds(trigger_key_first_record, trigger_key_field_size)) {
        // Skips the field's first byte and takes the four after it.
        std::string name(records.begin() + trigger_key_first_record, records.begin() + trigger_key_first_record + 4);
        // Trailing spaces go, so "F1  " becomes "F1"; for four spaces npos + 1 is 0 and the name
        // becomes empty.
        name.erase(name.find_last_not_of(' ') + 1);
        return "with the trigger key " + name;
    }
    return records.empty() ? "empty" : "of " + std::to_string(records.size()) + " bytes";
}
