// The DOS file services of the Linux machine on a real file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/file_seam.h"
#include "platform/host/program_path.h"
#include "platform/machine.h"
#include "platform/native/notes.h"
#include "platform/native/start.h"
#include "tests/host/temp_folder.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace e = machine::dos_error;
constexpr uint16_t file_exists = 80;  // DOS's answer to "create new" over an existing entry

// The body is empty because the tests use TempFolder as it stands. Deriving from it gives the
// suite its own name, and GoogleTest builds a new fixture object for each test, so no test depends
// on what another did to its fixture.
class FileServices : public TempFolder {};

// Linux answers ENOENT both for a file that is not there and for a directory on the way to it that
// is not there. DOS has a separate error for each, so the service has to find out for itself which
// part of the path failed, for opening and creating alike.
TEST_F(FileServices, OpenTellsMissingFileFromMissingDirectory) {
    EXPECT_EQ(machine::dos_open(at("tavdata").c_str(), machine::access::read_write).error, e::file_not_found);
    EXPECT_EQ(machine::dos_open(at("none/tavdata").c_str(), machine::access::read_write).error, e::path_not_found);
    EXPECT_EQ(machine::dos_create(at("none/tavdata").c_str(), 0).error, e::path_not_found);
    fs::create_directory(dir / "sub");
    // open(2) takes a directory when asked for reading alone, so this refusal has to come from the
    // service and not from the system call.
    EXPECT_EQ(machine::dos_open(at("sub").c_str(), machine::access::read_only).error, e::access_denied);
    // DOS's access codes run from 0 to 2. The same name was just refused as a directory, so the
    // different error here shows that the access code is judged before the entry it is meant for.
    EXPECT_EQ(machine::dos_open(at("sub").c_str(), 3).error, e::invalid_access_code);
}

TEST_F(FileServices, RecordsAreReadAndWrittenInPlace) {
    // Each byte is the digit of its own offset, so the content read back later shows at once where
    // a write landed.
    write("tavdata", "0123456789");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    // Offset 4 holds the "4", so the one-byte write that follows must turn 0123456789 into
    // 0123x56789, with the length unchanged.
    EXPECT_EQ(machine::dos_seek(f.value, 4, machine::seek_from::start).position, 4u);
    EXPECT_EQ(machine::dos_write(f.value, "x", 1).value, 1);
    // The file is ten bytes long, yet seeking to 20 succeeds: a position beyond the end is no
    // error in itself. The read from there then reports success with a count of 0, which is how a
    // caller recognises a record that does not exist.
    EXPECT_EQ(machine::dos_seek(f.value, 20, machine::seek_from::start).error, 0);
    uint8_t byte = 0xAA;
    machine::DosResult r = machine::dos_read(f.value, &byte, 1);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.value, 0) << "beyond the end nothing is read";
    // The handle is still open at this point. A write kept in a buffer until the close would fail
    // here.
    EXPECT_EQ(read("tavdata"), "0123x56789") << "the write reached the file at once";
    // The offset is passed unsigned but counts as signed when taken from the end: -2 travels as
    // 0xFFFFFFFE, and 10 - 2 gives 8. Taken as a plain unsigned number it would point almost 4 GiB
    // past the end.
    EXPECT_EQ(machine::dos_seek(f.value, static_cast<uint32_t>(-2), machine::seek_from::end).position, 8u);
    EXPECT_EQ(machine::dos_close(f.value), 0);
    // A closed handle is dead for every later call. The second close and the read must report it
    // as invalid and not act on whatever descriptor has that number by then.
    EXPECT_EQ(machine::dos_close(f.value), e::invalid_handle);
    EXPECT_EQ(machine::dos_read(f.value, &byte, 1).error, e::invalid_handle);
}

TEST_F(FileServices, APositionPast4GiBReadsAsTheGreatestDosCanName) {
    // A sparse file of 4 GiB and 40 bytes: cut to 32 bits its end would
    // be 40, and the records would count as missing.
    write("tavdata", "");
    // The shift is done in off_t because 1 << 32 does not fit an int. truncate(2) lengthens the
    // file without writing data, so the test needs next to no disk space.
    ASSERT_EQ(::truncate(at("tavdata").c_str(), (off_t{1} << 32) + 40), 0);
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_only);
    ASSERT_EQ(f.error, 0);
    machine::SeekResult end = machine::dos_seek(f.value, 0, machine::seek_from::end);
    EXPECT_EQ(end.error, 0);
    // The real end, 4294967336, does not fit the 32-bit result, so the position stops at the
    // greatest value instead of wrapping to 40.
    EXPECT_EQ(end.position, 0xFFFFFFFFu);
    // Record offset 47 lies beyond the wrapped size of 40 but well inside the real file. It must
    // come back exact, which shows that the capped answer before it did not disturb the handle.
    EXPECT_EQ(machine::dos_seek(f.value, 47, machine::seek_from::start).position, 47u);
    machine::dos_close(f.value);
}

// Both handles are open on one file at the same time, and its owner may read and write it. The
// denials below therefore come from the access each handle was opened with, not from the file's
// permissions.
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
    // The only entry is in capitals while the open asks for small letters. On a file system that
    // tells case apart, the service has to look through the directory for a match.
    write("TAVDATA", "upper");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    char text[5];
    EXPECT_EQ(machine::dos_read(f.value, text, 5).value, 5);
    // The buffer has no room for a terminating zero, so the length is given to std::string
    // explicitly.
    EXPECT_EQ(std::string(text, 5), "upper");
    machine::dos_close(f.value);
    // The exact name wins over another case.
    write("tavdata", "lower");
    // TAVDATA and tavdata now both exist, with texts of equal length, so only the content tells
    // which of them was opened.
    f = machine::dos_open(at("tavdata").c_str(), machine::access::read_only);
    EXPECT_EQ(machine::dos_read(f.value, text, 5).value, 5);
    EXPECT_EQ(std::string(text, 5), "lower");
    machine::dos_close(f.value);
}

// A successful create returns an open handle, just as an open does, and the caller has to close
// it.
TEST_F(FileServices, CreateMakesAnEmptyFile) {
    machine::DosResult f = machine::dos_create(at("tavdata").c_str(), 0);
    ASSERT_EQ(f.error, 0);
    machine::dos_close(f.value);
    EXPECT_TRUE(fs::is_regular_file(dir / "tavdata"));
    EXPECT_EQ(fs::file_size(dir / "tavdata"), 0u);
    fs::create_directory(dir / "tavdir");
    EXPECT_EQ(machine::dos_create(at("tavdir").c_str(), 0).error, file_exists)
        << "a name taken by a directory: the file exists, the directory is not full";
}

// In a child, since the limit holds for the whole process.
void write_under_size_limit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are 10 bytes. With SIGXFSZ ignored, a write past the limit
    // fails with EFBIG instead of killing the process, so the service gets the chance to turn it
    // into a DOS result.
    rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The file already has 100 bytes, so offset 47 is inside it but beyond the 10-byte limit. Not
    // one byte can be written there.
    machine::DosResult f = machine::dos_open(path.c_str(), machine::access::read_write);
    machine::dos_seek(f.value, 47, machine::seek_from::start);
    // DOS reports a full disk as a success with a count smaller than asked for. The expected
    // result is therefore error 0 and value 0, and the exit code carries that verdict to the
    // parent, which cannot see the child's variables.
    machine::DosResult w = machine::dos_write(f.value, "100", 3);
    ::_exit(f.error == 0 && w.error == 0 && w.value == 0 ? 0 : 1);
}

TEST_F(FileServices, AFileSizeLimitMakesTheWriteShort) {
    write("tavdata", std::string(100, 'a'));
    // EXPECT_EXIT runs the call in a child process and checks its exit code, so the limit and the
    // ignored signal do not outlive this statement in the test program.
    EXPECT_EXIT(write_under_size_limit(at("tavdata")), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read("tavdata"), std::string(100, 'a'));
}

TEST_F(FileServices, AFifoIsNoSettingsFile) {
    // Mode 0600 lets the owner read and write, so the refusals are about the kind of entry and not
    // about its permissions.
    ASSERT_EQ(::mkfifo(at("tavdata").c_str(), 0600), 0);
    // Write-only with no reader would fail as a missing device; no access
    // opens it, and none waits for another program.
    for (uint8_t access : {machine::access::read_only, machine::access::write_only, machine::access::read_write})
        EXPECT_EQ(machine::dos_open(at("tavdata").c_str(), access).error, e::access_denied) << int(access);
}

// Only regular files keep records: a device takes every write and keeps
// none (/dev/null) or gives bytes of its own, and the files of proc and
// sysfs are the kernel's state. Each opens for no access, with its reason
// kept. Read-only opening alone is tried, so that a failure here writes
// nothing into the kernel's files.
TEST_F(FileServices, DevicesAndKernelFilesAreNoSettingsFiles) {
    const struct {
        const char* path;
        native::FileProblem problem;
    } cases[] = {
        {"/dev/null", native::FileProblem::device},
        {"/dev/zero", native::FileProblem::device},
        {"/proc/self/status", native::FileProblem::kernel_file},
        {"/sys/kernel/uevent_seqnum", native::FileProblem::kernel_file},
    };
    for (const auto& k : cases) {
        if (::access(k.path, R_OK) != 0) continue;  // not on this machine (no sysfs in some containers)
        native::notes().failed_problem = native::FileProblem::none;
        machine::DosResult f = machine::dos_open(k.path, machine::access::read_only);
        EXPECT_EQ(f.error, e::access_denied) << k.path;
        if (f.error == 0) machine::dos_close(f.value);
        EXPECT_EQ(native::notes().failed_problem, k.problem) << k.path;
    }
}

// A link to a FIFO or a socket is turned down on what the link points to,
// before anything opens it: the reason kept is the refusal's, not that of
// an opened entry found to be no file.
TEST_F(FileServices, ALinkToAFifoOrASocketIsRefusedUnopened) {
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socket_path = at("socket");
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(dir / "fifo", dir / "to-fifo");
    fs::create_symlink(dir / "socket", dir / "to-socket");
    for (const char* name : {"to-fifo", "to-socket"})
        for (uint8_t access : {machine::access::read_only, machine::access::write_only, machine::access::read_write}) {
            native::notes().failed_errno = 0;
            EXPECT_EQ(machine::dos_open(at(name).c_str(), access).error, e::access_denied) << name << int(access);
            EXPECT_EQ(native::notes().failed_errno, EACCES) << name << " access " << int(access);
        }
    ::close(sock);
}

// An entry examined as a plain file and swapped for a link before the open
// (another program racing the check): the open does not follow the link,
// whatever the link's owner, and fails as a refusal.
TEST_F(FileServices, AnEntrySwappedForALinkAfterItsCheckIsNotFollowed) {
    write("tavdata", "mine");
    write("target", "0123");
    static std::string target;
    target = at("target");
    host::between_examine_and_open = [](const char* name) {
        ::unlink(name);
        ::symlink(target.c_str(), name);
    };
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    host::between_examine_and_open = nullptr;
    EXPECT_EQ(f.error, e::access_denied);
    if (f.error == 0) {
        machine::dos_write(f.value, "x", 1);
        machine::dos_close(f.value);
    }
    EXPECT_EQ(read("target"), "0123");
    EXPECT_EQ(native::notes().failed_errno, EACCES);
}

// A loop of links names no file: the file's path is not found.
TEST_F(FileServices, ALoopOfLinksIsAPathNotFound) {
    // The link "a" leads to "b" and "b" back to "a". The first is created while its target does
    // not exist yet, which symlinks allow.
    fs::create_symlink(dir / "b", dir / "a");
    fs::create_symlink(dir / "a", dir / "b");
    for (uint8_t access : {machine::access::read_only, machine::access::read_write})
        EXPECT_EQ(machine::dos_open(at("a").c_str(), access).error, e::path_not_found) << int(access);
}

// Creating must be exclusive: an existing entry of any kind tried here, a file or a dangling link,
// is reported as existing and left alone.
TEST_F(FileServices, CreateMakesOnlyANewEntry) {
    write("tavdata", "kept");
    EXPECT_EQ(machine::dos_create(at("tavdata").c_str(), 0).error, file_exists);
    EXPECT_EQ(read("tavdata"), "kept") << "a file made since the open failed is not emptied";
    // A dangling link: the open finds no file, the create writes nothing
    // through the link.
    fs::create_symlink(dir / "target", dir / "link");
    EXPECT_EQ(machine::dos_open(at("link").c_str(), machine::access::read_write).error, e::file_not_found);
    // The open says that there is no file and the create says that the name is taken. Both are
    // right: the link exists, its target does not. A create that went through the link would have
    // made "target".
    EXPECT_EQ(machine::dos_create(at("link").c_str(), 0).error, file_exists);
    EXPECT_FALSE(fs::exists(dir / "target"));
    // A link into a directory that is not there: the file's directory is missing.
    fs::create_symlink(dir / "gone" / "tavdata", dir / "away");
    // A relative target counts from the directory that holds the link, not from the current
    // directory. Both links thus lead into the same directory "gone", and both must give the same
    // error.
    fs::create_symlink("gone/tavdata", dir / "away-relative");
    EXPECT_EQ(machine::dos_create(at("away").c_str(), 0).error, e::path_not_found);
    EXPECT_EQ(machine::dos_create(at("away-relative").c_str(), 0).error, e::path_not_found);
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(FileServices, ALinkToAnExistingFileIsFollowed) {
    write("elsewhere", "0123");
    fs::create_symlink(dir / "elsewhere", dir / "tavdata");
    machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(machine::dos_write(f.value, "x", 1).value, 1);
    machine::dos_close(f.value);
    EXPECT_EQ(read("elsewhere"), "x123");
    // The write went through the link into "elsewhere". Replacing the link by a new file would
    // have given the right content under this name but cut the user's link.
    EXPECT_TRUE(fs::is_symlink(dir / "tavdata"));
}

// In a sticky directory everyone may write to, as /tmp: a link is followed
// when it belongs to the directory's owner or to the user running the
// program, never when another user planted it.
TEST_F(FileServices, ALinkPlantedInASharedDirectoryIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "owners of links can be chosen by root only";
    fs::create_directory(dir / "shared");
    // The mode is set by chmod because the one given at creation is subject to the umask. 01777 is
    // the sticky bit together with write access for everyone.
    ASSERT_EQ(::chmod(at("shared").c_str(), 01777), 0);
    // The directory gets an owner other than root, who runs the test. Otherwise the directory's
    // owner and the user would be the same, and two of the cases below could not be told apart.
    ASSERT_EQ(::chown(at("shared").c_str(), 1000, 1000), 0);
    write("target", "0123");
    const struct {
        const char* name;
        uid_t owner;
        // Whether the open is expected to succeed through the link; otherwise it must be denied.
        bool followed;
    } cases[] = {
        {"by-another-user", 65534, false},
        {"by-the-directorys-owner", 1000, true},
        {"by-the-user", 0, true},
    };
    for (const auto& k : cases) {
        std::string link = at("shared/") + k.name;
        fs::create_symlink(dir / "target", link);
        // lchown changes the link itself, where chown would change the target. The three links
        // lead to one file, so their owner is the one thing that decides the outcome.
        ASSERT_EQ(::lchown(link.c_str(), k.owner, k.owner), 0);
        for (uint8_t access : {machine::access::read_only, machine::access::write_only}) {
            machine::DosResult f = machine::dos_open(link.c_str(), access);
            EXPECT_EQ(f.error, k.followed ? 0 : e::access_denied) << k.name << " access " << int(access);
            if (f.error == 0) machine::dos_close(f.value);
        }
    }
    // Without the sticky bit the directory's writers are trusted.
    ASSERT_EQ(::chmod(at("shared").c_str(), 0777), 0);
    machine::DosResult f = machine::dos_open(at("shared/by-another-user").c_str(), machine::access::read_only);
    EXPECT_EQ(f.error, 0);
    machine::dos_close(f.value);
    // A planted link to nothing is refused before any create is tried.
    ASSERT_EQ(::chmod(at("shared").c_str(), 01777), 0);
    fs::create_symlink(dir / "nothing", dir / "shared" / "dangling");
    ASSERT_EQ(::lchown(at("shared/dangling").c_str(), 65534, 65534), 0);
    // An ordinary dangling link gives file_not_found, on which a caller may go on to create the
    // file. Here the link's owner is judged first, so the answer is access_denied although the
    // target does not exist either.
    EXPECT_EQ(machine::dos_open(at("shared/dangling").c_str(), machine::access::read_write).error, e::access_denied);
    // The write-only opens above went through to this file in two cases, so the check also shows
    // that opening for writing does not empty it.
    EXPECT_EQ(read("target"), "0123");
}

TEST_F(FileServices, AWriteToAFileThatLostItsNameFails) {
    // The first round removes the open file's name; the second gives the name to a different file.
    // In both, the handle still leads to the old file, and bytes written there would be lost
    // without a word.
    for (bool replaced : {false, true}) {
        write("tavdata", "0123");
        machine::DosResult f = machine::dos_open(at("tavdata").c_str(), machine::access::read_write);
        ASSERT_EQ(f.error, 0);
        if (replaced) {
            write("new", "abcd");
            fs::rename(dir / "new", dir / "tavdata");
        } else {
            fs::remove(dir / "tavdata");
        }
        EXPECT_EQ(machine::dos_write(f.value, "x", 1).error, e::access_denied) << "replaced " << replaced;
        machine::dos_close(f.value);
        // The replacement must stay "abcd"; a write that reached it would give "xbcd". In the
        // other round there must be no content under the name.
        EXPECT_EQ(read("tavdata"), replaced ? "abcd" : "");
    }
}

TEST_F(FileServices, AProgramPathThatNamesNoDirectoryFindsNoFile) {
    std::string name = std::string(native::unreachable_program_path);
    name = name.substr(0, name.rfind('/') + 1) + "tavdata";
    EXPECT_EQ(machine::dos_open(name.c_str(), machine::access::read_write).error, e::path_not_found);
    EXPECT_EQ(machine::dos_create(name.c_str(), 0).error, e::path_not_found);
}

TEST_F(FileServices, ProgramPathKeepsTheLinkTheUserStarted) {
    write("real", "#!/bin/sh\n");
    // The file needs its execute bit to count as a program.
    fs::permissions(dir / "real", fs::perms::owner_all);
    fs::create_directory(dir / "tavro");
    fs::create_symlink(dir / "real", dir / "tavro" / "tavcolor");
    std::string cwd = dir.string();
    // The expected path ends in tavro/tavcolor, the link, and not in "real". Files beside the
    // program are looked for in the link's directory, so resolving the link would lose that place.
    EXPECT_EQ(host::resolve_program_path("./tavro/tavcolor", cwd, nullptr), at("tavro/tavcolor"));
    EXPECT_EQ(host::resolve_program_path("tavro//./tavcolor", cwd, nullptr), at("tavro/tavcolor"));
    EXPECT_EQ(host::resolve_program_path(at("tavro/tavcolor"), "/", nullptr), at("tavro/tavcolor"));
    std::string path = "/nonexistent:" + at("tavro");
    // The first PATH entry does not exist and is passed over. The current directory is "/" here,
    // so the answer can come from PATH alone.
    EXPECT_EQ(host::resolve_program_path("tavcolor", "/", path.c_str()), at("tavro/tavcolor"));
    EXPECT_EQ(host::resolve_program_path("tavcolor", cwd + "/tavro", ":/bin"), at("tavro/tavcolor"))
        << "an empty PATH entry is the current directory";
    EXPECT_EQ(host::resolve_program_path("missing", cwd, path.c_str()), "");
    // A name with a slash is taken from the current directory. Finding nothing gives an empty
    // string, not a guess.
    EXPECT_EQ(host::resolve_program_path("./missing", cwd, nullptr), "");
}

// The program path is the first of argv[0], the path the program was
// started by and the kernel's own path that names the running program.
TEST_F(FileServices, ProgramPathNamesTheRunningProgram) {
    write("real", "#!/bin/sh\n");
    write("decoy", "#!/bin/sh\n");
    for (const char* p : {"real", "decoy"}) fs::permissions(dir / p, fs::perms::owner_all);
    fs::create_directory(dir / "tavro");
    fs::create_directory(dir / "other");
    fs::create_symlink(dir / "real", dir / "tavro" / "tavcolor");
    fs::create_symlink(dir / "decoy", dir / "other" / "tavcolor");
    struct stat st {};
    ASSERT_EQ(::stat(at("real").c_str(), &st), 0);
    const native::RunningProgram running{true, st.st_dev, st.st_ino, at("real")};
    const native::RunningProgram without_proc{false, 0, 0, {}};
    const native::RunningProgram path_unreadable{true, st.st_dev, st.st_ino, {}};  // longer than the kernel gives
    std::string cwd = dir.string();
    std::string tavro = at("tavro");
    std::string shadowed = at("other") + ":" + tavro;
    std::string too_long = "/" + std::string(PATH_MAX, 'x') + "/tavcolor";
    const struct {
        const char* what;
        std::string argument;
        const char* started_by;
        const char* path;
        const native::RunningProgram& running;
        std::string expected;
    } cases[] = {
        {"a link to the program keeps its directory", "./tavro/tavcolor", nullptr, nullptr, running,
         at("tavro/tavcolor")},
        {"a bare name on PATH", "tavcolor", nullptr, tavro.c_str(), running, at("tavro/tavcolor")},
        {"argv[0] naming another file", "./decoy", nullptr, nullptr, running, at("real")},
        {"another program of the name earlier on PATH", "tavcolor", nullptr, shadowed.c_str(), running, at("real")},
        {"argv[0] naming another file, started by the link", "./decoy", "tavro/tavcolor", nullptr, running,
         at("tavro/tavcolor")},
        {"argv[0] naming nothing", "../../../../../../nothing", nullptr, nullptr, running, at("real")},
        {"no /proc", "./tavro/tavcolor", "tavro/tavcolor", nullptr, without_proc, ""},
        {"every path too long", too_long, too_long.c_str(), nullptr, path_unreadable, ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(host::program_path(k.argument, k.started_by, cwd, k.path, k.running), k.expected) << k.what;
}

TEST_F(FileServices, ParsesFileNamesAsDos) {
    machine::Fcb fcb;
    const char tail[] = " tavcolor";
    // The count includes the leading blank: 1 + 8 = 9 characters taken from the tail.
    EXPECT_EQ(machine::parse_fcb(tail, fcb), 9);
    // Byte 0 is the drive, where 0 means the current one and 3 means C. The eleven bytes after it
    // are the name in eight and the extension in three, in capitals and filled up with blanks.
    EXPECT_EQ(fcb.bytes[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb.bytes + 1), 11), "TAVCOLOR   ");
    EXPECT_EQ(machine::parse_fcb("c:ab*.t", fcb), 7);
    EXPECT_EQ(fcb.bytes[0], 3);
    // The star fills the rest of its field with question marks: "AB" and six of them make eight,
    // then "T" and two blanks make three.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb.bytes + 1), 11), "AB??????T  ");
}

TEST_F(FileServices, RunsAProgramWithTheTailsWordsAndOurEnvironment) {
    std::string out = at("args");
    // The script writes its own name, its arguments and the variable, each followed by a bar, so
    // an empty or wrongly split word would show as an extra or misplaced bar.
    write("interpreter", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" \"$TAV_TEST_MARK\" > \"" + out + "\"\n");
    fs::permissions(dir / "interpreter", fs::perms::owner_all);
    ::setenv("TAV_TEST_MARK", "kept", 1);
    // The first byte counts the characters before the carriage return: a blank, "/C", a blank and
    // "tavcolor" make 1 + 2 + 1 + 8 = 12.
    const uint8_t tail[] = {12, ' ', '/', 'C', ' ', 't', 'a', 'v', 'c', 'o', 'l', 'o', 'r', '\r'};
    machine::Fcb fcb1{}, fcb2{};
    EXPECT_EQ(machine::exec_program(at("interpreter").c_str(), tail, fcb1, fcb2), 0);
    // The file is read straight after the call, so exec_program must not return before the program
    // has ended.
    EXPECT_EQ(read("args"), at("interpreter") + "|/C|tavcolor|kept|");
    // No shell reads the tail: its metacharacters are plain text.
    const uint8_t odd[] = {9, ' ', '$', '(', 'i', 'd', ')', ';', '*', ' ', '\r'};
    EXPECT_EQ(machine::exec_program(at("interpreter").c_str(), odd, fcb1, fcb2), 0);
    // A shell would have replaced $(id) by a command's output and cut the line at the semicolon.
    // The blanks at both ends of the tail give no empty words.
    EXPECT_EQ(read("args"), at("interpreter") + "|$(id);*|kept|");
    EXPECT_EQ(machine::exec_program(at("missing").c_str(), tail, fcb1, fcb2), e::file_not_found);
}

}  // namespace
