// A colour table that was never written: records 48-83 without a single
// digit (a new file, a short one, blanks) open the editor with the
// adapter's defaults; one digit anywhere and the records are read as ever.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file of `size` patterned bytes with `text` from record 48 on.
Bytes file_with(size_t size, const std::string& text) {
    Bytes bytes = patterned_file(size);
    for (size_t i = 0; i < text.size() && 47 + i < size; ++i) bytes[47 + i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

std::string blanks_and_nuls() {
    std::string text;
    const char pieces[] = {' ', '\t', '\r', '\n', '\0'};
    for (int i = 0; i < 36; ++i) text += pieces[i % 5];
    return text;
}

std::string with_at(std::string text, size_t record, char ch) {
    text[record - 48] = ch;
    return text;
}

struct FreshCase {
    const char* what;
    Display display;
    std::optional<Bytes> file;  // none: no file at all
    const char* saved;          // records 48-83 after Esc; null: the adapter's defaults
};

const std::string blank(36, ' ');

const FreshCase fresh_cases[] = {
    {"a new file", Display::color, std::nullopt, nullptr},
    {"a new file on a monochrome adapter", Display::monochrome, std::nullopt, nullptr},
    {"a new file on an EGA's monochrome display", Display::ega_monochrome, std::nullopt, nullptr},
    {"a file of 19 bytes", Display::color, patterned_file(19), nullptr},
    {"a file of 19 bytes on a monochrome adapter", Display::monochrome, patterned_file(19), nullptr},
    {"a file of 47 bytes", Display::color, patterned_file(47), nullptr},
    {"blanks and NULs in records 48-83", Display::color, file_with(120, blanks_and_nuls()), nullptr},
    {"letters and signs without a digit", Display::color, file_with(120, std::string(18, '-') + std::string(18, 'x')),
     nullptr},
    // One digit is a table as the records give it.
    {"a file that ends with 7 in record 50", Display::color, file_with(50, "  7"),
     "007000000000000000000000007000000000"},
    {"a 5 in record 83 only", Display::color, file_with(120, with_at(blank, 83, '5')),
     "000000000000000000000000000000000000"},
    {"a 0 in record 60 only", Display::monochrome, file_with(120, with_at(blank, 60, '0')),
     "000000000000000000000000000000000000"},
    {"a 3 in record 48 only", Display::color, file_with(48, "3"), "003000000000000000000000003000000000"},
};

uint8_t attribute_in(const std::string& fields, int type) {
    int foreground = std::stoi(fields.substr(static_cast<size_t>(6 * (type - 1)), 3));
    int background = std::stoi(fields.substr(static_cast<size_t>(6 * (type - 1) + 3), 3));
    return static_cast<uint8_t>(background * 16 + foreground);
}

TEST(FreshColorTable, RecordsWithoutADigitOpenTheEditorWithTheDefaults) {
    for (const auto& c : fresh_cases) {
        SCOPED_TRACE(c.what);
        sim::Machine& m = fresh_machine(c.display);
        if (c.file)
            m.write_file(settings_path, *c.file);
        else
            m.make_directory("C:\\TAVRO");
        Bytes before = c.file ? *c.file : Bytes{};
        std::string saved = c.saved != nullptr ? c.saved : default_fields(facts_of(c.display).monochrome);

        ASSERT_TRUE(run_editor().waiting) << "the editor waits for its first key";
        for (int type = 1; type <= 4; ++type)
            EXPECT_EQ(bar_attribute(m, type), attribute_in(saved, type)) << "the bar of type " << type;
        EXPECT_EQ(m.read_file(settings_path), before) << "nothing is written before Esc";

        type_keys(m, "<Esc>");
        EXPECT_EQ(run_editor().status, 0);
        Bytes expected = before;
        if (expected.size() < 83) expected.resize(83);
        for (size_t i = 0; i < 36; ++i) expected[47 + i] = static_cast<uint8_t>(saved[i]);
        Bytes after = m.read_file(settings_path);
        // Records the program never wrote, between the old end and record 48,
        // have no content of their own: only the rest is compared.
        for (size_t i = before.size(); i < 47 && i < after.size(); ++i) expected[i] = after[i];
        EXPECT_EQ(after, expected) << "records 48-83 and nothing else";
    }
}

TEST(FreshColorTable, AChangeStartsFromTheDefaults) {
    sim::Machine& m = fresh_machine();
    m.make_directory("C:\\TAVRO");
    type_keys(m, "<F2>3e<Esc>");
    EXPECT_EQ(run_editor().status, 0);
    EXPECT_EQ(stored_fields(m), "014001004002015001000003030036048036") << "Normal changed, the rest the defaults";
}

}  // namespace
