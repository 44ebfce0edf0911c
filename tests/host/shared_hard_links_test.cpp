// Hard links as the settings file, on a real file system: in a sticky
// directory everyone may write to, a file that has other names is not
// opened, since another user may have given one of the user's files its
// name there (where fs.protected_hardlinks is off); elsewhere, and with one
// name only, it opens as any file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "platform/native/notes.h"
#include "tests/host/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace e = machine::dos_error;

class SharedHardLinks : public TempFolder {
   protected:
    void SetUp() override {
        TempFolder::SetUp();
        // shared/ as /tmp; private/ holds the user's own file.
        fs::create_directory(dir / "shared");
        ASSERT_EQ(::chmod(at("shared").c_str(), 01777), 0);
        fs::create_directory(dir / "private");
        write("private/settings", "0123");
        write("shared/alone", "0123");
    }
};

TEST_F(SharedHardLinks, AFileOfOtherNamesIsNotOpenedInASharedStickyDirectory) {
    fs::create_hard_link(dir / "private" / "settings", dir / "shared" / "tavdata");
    fs::create_hard_link(dir / "private" / "settings", dir / "private" / "tavdata");
    fs::create_directory(dir / "open");
    ASSERT_EQ(::chmod(at("open").c_str(), 0777), 0);  // no sticky bit: its writers are trusted
    fs::create_hard_link(dir / "private" / "settings", dir / "open" / "tavdata");
    fs::create_symlink(at("private/settings"), dir / "shared" / "mine");  // the user's own link
    // One more name than its own, the least a planted name gives a file.
    write("private/pair", "0123");
    fs::create_hard_link(dir / "private" / "pair", dir / "shared" / "pair");
    const struct {
        const char* path;
        bool opened;
    } cases[] = {
        {"shared/tavdata", false}, {"shared/pair", false}, {"shared/alone", true},
        {"private/tavdata", true}, {"open/tavdata", true}, {"shared/mine", true},
    };
    for (const auto& k : cases) {
        for (uint8_t access : {machine::access::read_only, machine::access::read_write}) {
            machine::DosResult f = machine::dos_open(at(k.path).c_str(), access);
            EXPECT_EQ(f.error, k.opened ? 0 : e::access_denied) << k.path << " access " << int(access);
            if (f.error == 0) machine::dos_close(f.value);
            if (!k.opened) {
                EXPECT_EQ(native::notes().failed_problem, native::FileProblem::planted_hard_link) << k.path;
            }
        }
    }
    EXPECT_EQ(read("private/settings"), "0123");
}

}  // namespace
