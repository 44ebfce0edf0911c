/*
 * Compares a simulated machine and its settings file with what the models expect, and puts the
 * first mismatch into words. fill_with_marker has to run before the program starts, because
 * screen_difference later relies on the marker to find stray stores in the page of the other
 * adapter. An empty string means no difference, so callers can pass each result straight on as a
 * possible violation.
 */
#include "property_checks.h"

#include <algorithm>
#include <sstream>

#include "tests/support/cursor_shapes.h"

namespace property {

void fill_with_marker(sim::Machine& m) {
    m.color_video.fill(marker_character);
    m.monochrome_video.fill(marker_character);
    for (size_t i = 1; i < machine::video_page_bytes; i += 2)
        m.color_video[i] = m.monochrome_video[i] = marker_attribute;
}

long marker_changed_at(const std::array<uint8_t, machine::video_page_bytes>& page) {
    // Even offsets hold characters and odd offsets attributes.
    for (size_t i = 0; i < page.size(); ++i)
        if (page[i] != (i % 2 ? marker_attribute : marker_character)) return static_cast<long>(i);
    return -1;
}

std::string printable(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '.';
    return text;
}

std::string screen_difference(sim::Machine& m, const ScreenModel& want, Display d, bool cursor) {
    auto& page = m.console_video();
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] == want.cells[i]) continue;
        std::ostringstream s;
        // A row takes 160 bytes, two per cell. Offset 1925 is row 1925 / 160 + 1 = 13, column 5 /
        // 2 + 1 = 3, and being odd it is the attribute.
        s << "row " << i / 160 + 1 << " column " << i % 160 / 2 + 1 << (i % 2 ? " attribute " : " character ")
          << int(page[i]) << ", model " << int(want.cells[i]) << "; row reads \""
          << printable(m.row_text(static_cast<int>(i / 160 + 1))) << "\"";
        return s.str();
    }
    long changed = marker_changed_at(d == Display::color ? m.monochrome_video : m.color_video);
    if (changed != -1) return "the other adapter's page changed at offset " + std::to_string(changed);
    if (!cursor) return "";
    // The model's column may run past 80 after a full row, while the cursor is expected to stay in
    // the last column.
    int column = want.column > 80 ? 80 : want.column;
    // The machine counts rows and columns from 0, the model from 1.
    if (m.cursor_row != want.row - 1 || m.cursor_column != column - 1)
        return "cursor at row " + std::to_string(m.cursor_row + 1) + " column " + std::to_string(m.cursor_column + 1) +
               ", model row " + std::to_string(want.row) + " column " + std::to_string(column);
    if (m.cursor_shape != (want.visible ? facts_of(d).thin_cursor_shape : hidden_cursor_shape))
        return "cursor shape " + std::to_string(m.cursor_shape);
    return "";
}

std::string file_difference(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                            const Writes& writes) {
    // The offset just past the last written record, or 0 when nothing was written. A first record
    // of 48 with 36 bytes gives 47 + 36 = 83, so offsets 47 to 82 are written.
    size_t last = writes.first_record == 0 ? 0 : static_cast<size_t>(writes.first_record) - 1 + writes.bytes.size();
    size_t length = std::max(before.size(), last);
    // Checked before the loop, which indexes the file up to this length.
    if (after.size() != length)
        return "the file is " + std::to_string(after.size()) + " bytes long, " + std::to_string(length) + " expected";
    for (size_t i = 0; i < length; ++i) {
        // Only chooses the wording of the message; an unwritten byte must stay unchanged in either
        // range.
        bool owned = (i >= 18 && i <= 22) || (i >= 47 && i <= 82);
        bool written = writes.first_record != 0 && i + 1 >= static_cast<size_t>(writes.first_record) && i < last;
        if (written) {
            if (after[i] != writes.bytes[i + 1 - static_cast<size_t>(writes.first_record)])
                return "record " + std::to_string(i + 1) + " holds " + std::to_string(after[i]) + ", the model " +
                       std::to_string(writes.bytes[i + 1 - static_cast<size_t>(writes.first_record)]);
        } else if (i < before.size() && after[i] != before[i]) {
            return std::string(owned ? "record " : "TAVRO's record ") + std::to_string(i + 1) +
                   " changed without being written";
        }
    }
    return "";
}

}  // namespace property
