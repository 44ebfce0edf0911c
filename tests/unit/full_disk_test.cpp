// A save on a disk without room for the whole file: the save writes its
// last record first, so either no record changes and the status is 1, or
// the whole new table stands and the status is 0. A file the run made and
// could not fill is removed again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor_run.h"
#include "tests/support/texts.h"
#include "tests/support/three_programs.h"

namespace {

struct Case {
    Program program;
    const char* keys;
    std::optional<size_t> length;  // of the file before the run; nothing: no file
    uint32_t room;                 // the longest file the disk takes
    int status;
};

const Case cases[] = {
    // Room up to record 70 of a table that ends at 83, and at 21 of a field
    // that ends at 23: the first write, of the last record, finds none.
    {Program::tavcolor, "<F1>2p<Esc>", 60, 70, 1},
    {Program::tavrokey, "a", 20, 21, 1},
    // A missing file is made and then finds no room at all.
    {Program::tavcolor, "<F1>2p<Esc>", std::nullopt, 0, 1},
    {Program::tavrokey, "a", std::nullopt, 0, 1},
    {Program::tavfresh, "", std::nullopt, 0, 1},
    // Room for exactly the last record: the whole table.
    {Program::tavcolor, "<F1>2p<Esc>", 60, 83, 0},
    {Program::tavrokey, "a", 20, 23, 0},
};

TEST(FullDisk, ASaveChangesNoRecordOrAllAndTheFileItMadeGoesAgain) {
    for (const Case& c : cases) {
        const ProgramSetup& p = setup_of(c.program);
        std::string where = std::string(p.name) + " on " +
                            (c.length ? std::to_string(*c.length) + " bytes" : std::string("no file")) +
                            " with room for " + std::to_string(c.room);
        sim::Machine& m = fresh_machine();
        m.stdout_console = false;
        place_program(m, p);
        std::vector<uint8_t> before = settings_with(color_default_fields);
        if (c.length) {
            before.resize(*c.length);
            m.write_file(p.file, before);
        }
        m.file_size_limit = c.room;
        type_keys(m, c.keys);

        EXPECT_EQ(sim::run(p.entry), c.status) << where;
        if (c.status == 0) {
            EXPECT_EQ(m.read_file(p.file).size(), c.room) << where << ": the whole group written";
            continue;
        }
        if (c.program != Program::tavfresh) {
            EXPECT_EQ(m.stdout_data, "\r\n" + texts::report(texts::disk_full, p.name, "0001:0050") + "\r\n") << where;
        }
        EXPECT_EQ(m.file_exists(p.file), c.length.has_value()) << where;
        if (c.length) {
            EXPECT_EQ(m.read_file(p.file), before) << where << ": no record changed";
        }
    }
}

}  // namespace
