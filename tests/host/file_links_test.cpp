// Symbolic links on the way to the settings file, on a real file system:
// in a sticky directory everyone may write to, another user's link is
// not followed wherever it stands in the path, as the kernel's
// protected_symlinks does it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "platform/native/notes.h"
#include "tests/host/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace e = machine::dos_error;

constexpr uid_t another_user = 65534;
constexpr uid_t directory_owner = 1000;

class LinksOnTheWay : public TempFolder {
   protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "owners of links can be chosen by root only";
        TempFolder::SetUp();
        // shared/ as /tmp; private/ holds the file a planted link leads to.
        fs::create_directory(dir / "shared");
        ASSERT_EQ(::chmod(at("shared").c_str(), 01777), 0);
        ASSERT_EQ(::chown(at("shared").c_str(), directory_owner, directory_owner), 0);
        fs::create_directory(dir / "private");
        std::ofstream(dir / "private" / "tavdata", std::ios::binary) << "0123";
    }
    // The link `name` to `target`, owned by `owner`.
    void link(const std::string& name, const std::string& target, uid_t owner) const {
        fs::create_symlink(target, dir / name);
        ASSERT_EQ(::lchown(at(name).c_str(), owner, owner), 0);
    }
};

TEST_F(LinksOnTheWay, AnotherUsersLinkIsNotFollowedAnywhereInThePath) {
    link("shared/planted", at("private"), another_user);
    link("shared/owners", at("private"), directory_owner);
    link("shared/mine", at("private"), ::geteuid());
    link("via", "shared/planted", ::geteuid());             // the planted link in another link's target
    link("around", "private/../shared/planted", 0);         // reached through ".."
    link("shared/chain", at("via/tavdata"), another_user);  // planted, and leading to another planted one
    const struct {
        const char* path;
        bool followed;
    } cases[] = {
        {"shared/planted/tavdata", false},   {"via/tavdata", false},
        {"around/tavdata", false},           {"shared/chain", false},
        {"shared/owners/tavdata", true},     {"shared/mine/tavdata", true},
        {"shared/../private/tavdata", true},
    };
    for (const auto& k : cases) {
        for (uint8_t access : {machine::access::read_only, machine::access::read_write}) {
            machine::DosResult f = machine::dos_open(at(k.path).c_str(), access);
            EXPECT_EQ(f.error, k.followed ? 0 : e::access_denied) << k.path << " access " << int(access);
            if (f.error == 0) machine::dos_close(f.value);
        }
        if (!k.followed) {
            EXPECT_EQ(native::notes().failed_problem, native::FileProblem::planted_link) << k.path;
        }
    }
}

TEST_F(LinksOnTheWay, NothingIsCreatedBeyondAPlantedLink) {
    link("shared/planted", at("private"), another_user);
    EXPECT_EQ(machine::dos_create(at("shared/planted/new").c_str(), 0).error, e::network_access_denied);
    EXPECT_FALSE(fs::exists(dir / "private" / "new"));
    // Without the sticky bit the directory's writers are trusted.
    ASSERT_EQ(::chmod(at("shared").c_str(), 0777), 0);
    machine::DosResult f = machine::dos_create(at("shared/planted/new").c_str(), 0);
    EXPECT_EQ(f.error, 0);
    machine::dos_close(f.value);
    EXPECT_TRUE(fs::exists(dir / "private" / "new"));
}

}  // namespace
