// The Linux machine's commit and delete: a commit of a file on a local file
// system, where the kernel refuses at the write what it cannot keep, asks
// nothing more; a delete removes a file the run made and nothing else,
// whatever now stands under its name, nor one another program has written
// since.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/file_seam.h"
#include "platform/machine.h"
#include "temp_folder.h"

namespace {

namespace e = machine::dos_error;

class FileCommit : public TempFolder {};

TEST_F(FileCommit, ACommitKeepsTheFileOpenAndItsBytes) {
    write("tavdata", "0123456789");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    machine::dos_seek(f.value, 4, machine::seek_from::start);
    ASSERT_EQ(machine::dos_write(f.value, "x", 1).value, 1);
    EXPECT_EQ(machine::dos_commit(f.value), 0);
    EXPECT_EQ(machine::dos_write(f.value, "y", 1).value, 1) << "still open after the commit";
    EXPECT_EQ(machine::dos_close(f.value), 0);
    EXPECT_EQ(read("tavdata"), "0123xy6789");
    EXPECT_EQ(machine::dos_commit(f.value), e::invalid_handle);
    EXPECT_EQ(machine::dos_close(f.value), e::invalid_handle);
}

TEST_F(FileCommit, ADeleteRemovesOnlyAFileTheRunMade) {
    struct Case {
        const char* what;
        bool made;      // by dos_create
        bool replaced;  // another file renamed over it since
        bool written;   // by another program after this run closed it
        bool removed;
    };
    const Case cases[] = {
        {"a file the run made", true, false, false, true},
        {"a file that was there", false, false, false, false},
        {"another file put in the place of the one made", true, true, false, false},
        {"a file the run made that another program wrote since", true, false, true, false},
    };
    for (const Case& c : cases) {
        std::string name =
            at(std::string("tavdata-") + (c.made ? "m" : "o") + (c.replaced ? "r" : "") + (c.written ? "w" : ""));
        if (c.made) {
            machine::DosResult f = machine::dos_create(name.c_str(), 0);
            ASSERT_EQ(f.error, 0) << c.what;
            EXPECT_EQ(machine::dos_close(f.value), 0) << c.what;
        } else {
            write(std::filesystem::path(name).filename(), "theirs");
        }
        if (c.written) {
            // Past the clock's tick, which file times are taken at.
            ::usleep(20000);
            std::ofstream(name, std::ios::binary | std::ios::app) << "theirs";
        }
        if (c.replaced) {
            write("other", "theirs");
            ASSERT_EQ(::rename(at("other").c_str(), name.c_str()), 0);
        }
        EXPECT_EQ(machine::dos_delete(name.c_str()), c.removed ? 0 : e::access_denied) << c.what;
        EXPECT_EQ(std::filesystem::exists(name), !c.removed) << c.what;
    }
    EXPECT_EQ(machine::dos_delete(at("none").c_str()), e::file_not_found);
}

// The directory of a file the run made swapped for a link to another
// directory after the checks (another program racing the delete): the
// removal stays in the directory checked, and the other's file is kept.
TEST_F(FileCommit, ADeleteStaysInTheDirectoryItChecked) {
    std::filesystem::create_directory(at("d"));
    std::filesystem::create_directory(at("other"));
    write("other/tavdata", "theirs");
    std::string name = at("d/tavdata");
    machine::DosResult f = machine::dos_create(name.c_str(), 0);
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(machine::dos_close(f.value), 0);
    static std::string folder, other;
    folder = at("d");
    other = at("other");
    host::between_examine_and_open = [](const char*) {
        ::rename(folder.c_str(), (folder + ".old").c_str());
        ::symlink(other.c_str(), folder.c_str());
    };
    EXPECT_EQ(machine::dos_delete(name.c_str()), 0);
    host::between_examine_and_open = nullptr;
    EXPECT_EQ(read("other/tavdata"), "theirs");
    EXPECT_FALSE(std::filesystem::exists(at("d.old/tavdata"))) << "the file made is removed where it was checked";
}

}  // namespace
