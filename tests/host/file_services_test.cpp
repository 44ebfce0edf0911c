// The DOS file services of the Linux machine on a real file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/program_path.h"
#include "platform/machine.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace e = machine::dos_error;

class FileServices : public ::testing::Test {
   protected:
    void SetUp() override {
        char pattern[] = "/tmp/tav-host-XXXXXX";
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

TEST_F(FileServices, OpenTellsMissingFileFromMissingDirectory) {
    EXPECT_EQ(machine::dos_open(at("tavdata").c_str(), machine::access::read_write).error, e::file_not_found);
    EXPECT_EQ(machine::dos_open(at("none/tavdata").c_str(), machine::access::read_write).error, e::path_not_found);
    EXPECT_EQ(machine::dos_create(at("none/tavdata").c_str(), 0).error, e::path_not_found);
    fs::create_directory(dir / "sub");
    EXPECT_EQ(machine::dos_open(at("sub").c_str(), machine::access::read_only).error, e::access_denied);
    EXPECT_EQ(machine::dos_open(at("sub").c_str(), 3).error, e::invalid_access_code);
}

TEST_F(FileServices, RecordsAreReadAndWrittenInPlace) {
    write("tavdata", "0123456789");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(machine::dos_seek(f.value, 4, machine::seek_from::start).position, 4u);
    EXPECT_EQ(machine::dos_write(f.value, "x", 1).value, 1);
    EXPECT_EQ(machine::dos_seek(f.value, 20, machine::seek_from::start).error, 0);
    uint8_t byte = 0xAA;
    machine::DosResult r = machine::dos_read(f.value, &byte, 1);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.value, 0) << "beyond the end nothing is read";
    EXPECT_EQ(read("tavdata"), "0123x56789") << "the write reached the file at once";
    EXPECT_EQ(machine::dos_seek(f.value, static_cast<uint32_t>(-2), machine::seek_from::end).position, 8u);
    EXPECT_EQ(machine::dos_close(f.value), 0);
    EXPECT_EQ(machine::dos_close(f.value), e::invalid_handle);
    EXPECT_EQ(machine::dos_read(f.value, &byte, 1).error, e::invalid_handle);
}

TEST_F(FileServices, AccessGrantedIsAccessChecked) {
    write("tavdata", "abc");
    machine::DosResult ro = machine::dos_open(at("tavdata").c_str(), machine::access::read_only);
    ASSERT_EQ(ro.error, 0);
    EXPECT_EQ(machine::dos_write(ro.value, "x", 1).error, e::access_denied);
    machine::DosResult wo = machine::dos_open(at("tavdata").c_str(), machine::access::write_only);
    uint8_t byte;
    EXPECT_EQ(machine::dos_read(wo.value, &byte, 1).error, e::access_denied);
    machine::dos_close(ro.value);
    machine::dos_close(wo.value);
}

TEST_F(FileServices, FindsTheSettingsFileWhateverItsCase) {
    write("TAVDATA", "upper");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    char text[5];
    EXPECT_EQ(machine::dos_read(f.value, text, 5).value, 5);
    EXPECT_EQ(std::string(text, 5), "upper");
    machine::dos_close(f.value);
    // The exact name wins over another case.
    write("tavdata", "lower");
    f = machine::dos_open(at("tavdata").c_str(), machine::access::read_only);
    EXPECT_EQ(machine::dos_read(f.value, text, 5).value, 5);
    EXPECT_EQ(std::string(text, 5), "lower");
    machine::dos_close(f.value);
}

TEST_F(FileServices, CreateMakesAnEmptyFile) {
    machine::DosResult f = machine::dos_create(at("tavdata").c_str(), 0);
    ASSERT_EQ(f.error, 0);
    machine::dos_close(f.value);
    EXPECT_TRUE(fs::is_regular_file(dir / "tavdata"));
    EXPECT_EQ(fs::file_size(dir / "tavdata"), 0u);
    fs::create_directory(dir / "tavdir");
    EXPECT_EQ(machine::dos_create(at("tavdir").c_str(), 0).error, e::network_access_denied)
        << "a name taken by a directory is no full directory";
}

// In a child, since the limit holds for the whole process.
void write_under_size_limit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    machine::DosResult f = machine::dos_open(path.c_str(), machine::access::read_write);
    machine::dos_seek(f.value, 47, machine::seek_from::start);
    machine::DosResult w = machine::dos_write(f.value, "100", 3);
    ::_exit(f.error == 0 && w.error == 0 && w.value == 0 ? 0 : 1);
}

TEST_F(FileServices, AFileSizeLimitMakesTheWriteShort) {
    write("tavdata", std::string(100, 'a'));
    EXPECT_EXIT(write_under_size_limit(at("tavdata")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read("tavdata"), std::string(100, 'a'));
}

TEST_F(FileServices, AFifoIsNoSettingsFile) {
    ASSERT_EQ(::mkfifo(at("tavdata").c_str(), 0600), 0);
    EXPECT_EQ(machine::dos_open(at("tavdata").c_str(), machine::access::read_only).error, e::access_denied)
        << "and the open does not hang";
}

TEST_F(FileServices, ProgramPathKeepsTheLinkTheUserStarted) {
    write("real", "#!/bin/sh\n");
    fs::permissions(dir / "real", fs::perms::owner_all);
    fs::create_directory(dir / "tavro");
    fs::create_symlink(dir / "real", dir / "tavro" / "tavcolor");
    std::string cwd = dir.string();
    EXPECT_EQ(host::resolve_program_path("./tavro/tavcolor", cwd, nullptr), at("tavro/tavcolor"));
    EXPECT_EQ(host::resolve_program_path("tavro//./tavcolor", cwd, nullptr), at("tavro/tavcolor"));
    EXPECT_EQ(host::resolve_program_path(at("tavro/tavcolor"), "/", nullptr), at("tavro/tavcolor"));
    std::string path = "/nonexistent:" + at("tavro");
    EXPECT_EQ(host::resolve_program_path("tavcolor", "/", path.c_str()), at("tavro/tavcolor"));
    EXPECT_EQ(host::resolve_program_path("tavcolor", cwd + "/tavro", ":/bin"), at("tavro/tavcolor"))
        << "an empty PATH entry is the current directory";
    EXPECT_EQ(host::resolve_program_path("missing", cwd, path.c_str()), "");
    EXPECT_EQ(host::resolve_program_path("./missing", cwd, nullptr), "");
}

TEST_F(FileServices, ParsesFileNamesAsDos) {
    machine::Fcb fcb;
    const char tail[] = " tavcolor";
    EXPECT_EQ(machine::parse_fcb(tail, fcb), 9);
    EXPECT_EQ(fcb.bytes[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb.bytes + 1), 11), "TAVCOLOR   ");
    EXPECT_EQ(machine::parse_fcb("c:ab*.t", fcb), 7);
    EXPECT_EQ(fcb.bytes[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb.bytes + 1), 11), "AB??????T  ");
}

TEST_F(FileServices, RunsAProgramWithTheTailsWordsAndOurEnvironment) {
    std::string out = at("args");
    write("interpreter", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" \"$TAV_TEST_MARK\" > \"" + out + "\"\n");
    fs::permissions(dir / "interpreter", fs::perms::owner_all);
    ::setenv("TAV_TEST_MARK", "kept", 1);
    const uint8_t tail[] = {12, ' ', '/', 'C', ' ', 't', 'a', 'v', 'c', 'o', 'l', 'o', 'r', '\r'};
    machine::Fcb fcb1{}, fcb2{};
    EXPECT_EQ(machine::exec_program(at("interpreter").c_str(), tail, fcb1, fcb2), 0);
    EXPECT_EQ(read("args"), at("interpreter") + "|/C|tavcolor|kept|");
    // No shell reads the tail: its metacharacters are plain text.
    const uint8_t odd[] = {9, ' ', '$', '(', 'i', 'd', ')', ';', '*', ' ', '\r'};
    EXPECT_EQ(machine::exec_program(at("interpreter").c_str(), odd, fcb1, fcb2), 0);
    EXPECT_EQ(read("args"), at("interpreter") + "|$(id);*|kept|");
    EXPECT_EQ(machine::exec_program(at("missing").c_str(), tail, fcb1, fcb2), e::file_not_found);
}

}  // namespace
