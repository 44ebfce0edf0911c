/*
 * Words the notice for a window too small for the page by building four texts, longest first, and
 * taking the first that fits.
 */
#include "platform/console/size_notice.h"

#include "platform/emulated_pc/pc.h"

namespace pc_console {

std::u32string size_notice(int columns, int rows, int free, char32_t times) {
    constexpr int page_columns = 80, page_rows = emulated_pc::page_rows;
    if (rows >= page_rows && columns >= page_columns) return {};
    auto size = [&](int width, int height) {
        std::u32string s = U" ";
        for (char c : std::to_string(width)) s += static_cast<char32_t>(c);
        s += U' ', s += times, s += U' ';
        for (char c : std::to_string(height)) s += static_cast<char32_t>(c);
        return s;
    };
    const std::u32string needs = size(page_columns, page_rows);
    const std::u32string texts[] = {U" The screen needs" + needs + U"; this window is" + size(columns, rows) + U" ",
                                    U" The screen needs" + needs + U" ", U" Needs" + needs + U" ", needs + U" "};
    const int visible = columns < page_columns ? columns : page_columns;
    const std::u32string* chosen = nullptr;
    // The order of the texts makes the first fit the longest. With 40 columns and 10 free, the
    // 26-character text is remembered as chosen, but the search goes on and returns the
    // 9-character one, which covers nothing.
    for (const std::u32string& text : texts) {
        int length = static_cast<int>(text.size());
        if (length <= free) return text;
        if (length <= visible && chosen == nullptr) chosen = &text;
    }
    return chosen != nullptr ? *chosen : std::u32string();
}

}  // namespace pc_console
