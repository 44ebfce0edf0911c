// The settings file shared with other programs on a real file system:
// what another program does to its name while it is open.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/host/notes.h"
#include "platform/machine.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace e = machine::dos_error;

class FileSharing : public ::testing::Test {
   protected:
    void SetUp() override {
        char pattern[] = "/tmp/tav-sharing-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        Bytes bytes = read_bytes(dir / name);
        return {bytes.begin(), bytes.end()};
    }
    fs::path dir;
};

// Whatever was done to the name while the file stood open, a write goes
// to the file the path names now or nowhere: never into a file under
// another name.
TEST_F(FileSharing, AWriteGoesOnlyToTheFileThePathStillNames) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;  // done to the directory
        bool written;
        host::FileProblem problem;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, true, host::FileProblem::none},
        {"renamed away", [](const fs::path& d) { fs::rename(d / "tavdata", d / "tavdata.bak"); }, false,
         host::FileProblem::none},
        {"renamed, and a copy put in its place",
         [](const fs::path& d) {
             fs::rename(d / "tavdata", d / "tavdata.bak");
             fs::copy_file(d / "tavdata.bak", d / "tavdata");
         },
         false, host::FileProblem::not_opened},
        {"linked as a backup, removed and copied back",
         [](const fs::path& d) {
             fs::create_hard_link(d / "tavdata", d / "tavdata.bak");
             fs::remove(d / "tavdata");
             fs::copy_file(d / "tavdata.bak", d / "tavdata");
         },
         false, host::FileProblem::not_opened},
        {"linked as a backup only", [](const fs::path& d) { fs::create_hard_link(d / "tavdata", d / "tavdata.bak"); },
         true, host::FileProblem::none},
    };
    for (const auto& k : cases) {
        fs::remove(dir / "tavdata");
        fs::remove(dir / "tavdata.bak");
        write("tavdata", "0123");
        machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
        ASSERT_EQ(f.error, 0);
        k.meanwhile(dir);
        machine::DosResult w = machine::dos_write(f.value, "x", 1);
        EXPECT_EQ(w.error, k.written ? 0 : e::access_denied) << k.what;
        if (!k.written) {
            EXPECT_EQ(host::notes().failed_problem, k.problem) << k.what;
        }
        machine::dos_close(f.value);
        EXPECT_EQ(read("tavdata"), k.written ? "x123" : fs::exists(dir / "tavdata") ? "0123" : "") << k.what;
        if (fs::exists(dir / "tavdata.bak")) {
            EXPECT_EQ(read("tavdata.bak"), k.written ? "x123" : "0123") << k.what;
        }
    }
}

}  // namespace
