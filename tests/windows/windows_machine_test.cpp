// The Windows machine's pieces that need no Windows beneath them: the key
// words of the console's key events, the file rules (errors, same file,
// reparse points, the lock's bounded wait) and the notice of a small
// window, which Wine shows only in part.
#include <gtest/gtest.h>

#include <vector>

#include "platform/console/size_notice.h"
#include "platform/machine.h"
#include "platform/windows/clicks.h"
#include "platform/windows/file_rules.h"
#include "platform/windows/key_words.h"

namespace w = windows_machine;
namespace ks = w::key_state;

namespace {

struct KeyCase {
    const char* what;
    w::ConsoleKey key;
    int cp437;
    uint16_t word;
};

constexpr uint32_t alt = ks::left_alt, ctrl = ks::left_ctrl, shift = ks::shift;

const KeyCase key_cases[] = {
    {"F1", {true, w::vk::f1, 0, 0}, -1, 0x3B00},
    {"Shift+F2", {true, w::vk::f1 + 1, 0, shift}, -1, 0x5500},
    {"Ctrl+F1", {true, w::vk::f1, 0, ctrl}, -1, 0x5E00},
    {"Alt+F10", {true, w::vk::f1 + 9, 0, alt}, -1, 0x7100},
    {"F11", {true, w::vk::f1 + 10, 0, 0}, -1, 0x8500},
    {"F12", {true, w::vk::f12, 0, 0}, -1, 0x8600},
    {"Esc, which the console gives without a character", {true, w::vk::escape, 0, 0}, -1, 0x011B},
    {"Enter", {true, w::vk::enter, '\r', 0}, -1, 0x1C0D},
    {"keypad Enter", {true, w::vk::enter, '\r', ks::enhanced}, -1, 0xE00D},
    {"keypad 7 with Num Lock", {true, w::vk::numpad0 + 7, '7', ks::num_lock}, -1, 0x4737},
    {"keypad 7 without Num Lock", {true, w::vk::home, 0, 0}, -1, 0x4700},
    {"keypad point", {true, w::vk::decimal, '.', ks::num_lock}, -1, 0x532E},
    {"keypad *", {true, w::vk::multiply, '*', 0}, -1, 0x372A},
    {"Ctrl+Left", {true, w::vk::left, 0, ctrl | ks::enhanced}, -1, 0x7300},
    {"Up", {true, w::vk::up, 0, ks::enhanced}, -1, 0x4800},
    {"a", {true, 'A', 'a', 0}, -1, 0x1E61},
    {"Shift+a", {true, 'A', 'A', shift}, -1, 0x1E41},
    {"Ctrl+a", {true, 'A', 1, ctrl}, -1, 0x1E01},
    {"Alt+a", {true, 'A', 'a', alt}, -1, 0x1E00},
    {"Alt+Shift+a", {true, 'A', 'A', alt | shift}, -1, 0x1E00},
    {"Alt+1", {true, '1', '1', alt}, -1, 0x7800},
    {"AltGr+q: @ on a German keyboard", {true, 'Q', '@', ks::right_alt | ks::left_ctrl}, -1, 0x0340},
    {"e acute: its code page 437 character", {true, 0xDE, 0xE9, 0}, 0x82, 0x0082},
    {"a character code page 437 lacks", {true, 0xDE, 0x20AC, 0}, -1, 0},
    {"a release", {false, 'A', 'a', 0}, -1, 0},
    {"Shift alone", {true, w::vk::shift, 0, shift}, -1, 0},
    {"Num Lock alone", {true, w::vk::numlock, 0, 0}, -1, 0},
};

TEST(WindowsMachine, KeyEventsAreTheBiosKeyWords) {
    for (const KeyCase& c : key_cases) EXPECT_EQ(w::bios_key_word(c.key, c.cp437), c.word) << c.what;
}

struct ErrorCase {
    w::FileCall call;
    uint32_t win32;
    uint16_t dos;
    uint8_t critical;
    bool short_write;
};
namespace e = machine::dos_error;
namespace c = machine::critical;
const ErrorCase error_cases[] = {
    {w::FileCall::open, 2, e::file_not_found, c::none, false},
    {w::FileCall::open, 32, e::sharing_violation, c::none, false},
    {w::FileCall::read, 33, e::lock_violation, c::none, false},
    {w::FileCall::write, 19, e::fail_on_int24, c::write_protected, false},
    {w::FileCall::open, 21, e::fail_on_int24, c::drive_not_ready, false},
    {w::FileCall::write, 112, e::none, c::none, true},
    {w::FileCall::create, 112, e::cannot_make_directory_entry, c::none, false},
    {w::FileCall::create, 183, 80, c::none, false},
    {w::FileCall::open, 206, e::path_not_found, c::none, false},
    {w::FileCall::open, 267, e::access_denied, c::none, false},
    {w::FileCall::create, 1314, e::network_access_denied, c::none, false},
};

TEST(WindowsMachine, Win32ErrorsAreDosErrors) {
    for (const ErrorCase& x : error_cases) {
        w::DosFailure f = w::dos_failure(x.call, x.win32);
        EXPECT_EQ(f.error, x.dos) << x.win32;
        EXPECT_EQ(f.critical, x.critical) << x.win32;
        EXPECT_EQ(f.short_write, x.short_write) << x.win32;
    }
}

TEST(WindowsMachine, SameFileIsVolumeAndIndex) {
    EXPECT_TRUE(w::same_file({7, 42}, {7, 42}));
    EXPECT_FALSE(w::same_file({7, 42}, {8, 42}));  // the same index on another volume
    EXPECT_FALSE(w::same_file({7, 42}, {7, 43}));  // renamed over by another file
}

struct ReparseCase {
    w::ReparseFacts facts;
    w::ReparseVerdict verdict;
};
const ReparseCase reparse_cases[] = {
    {{false, false, true, false}, w::ReparseVerdict::open},
    {{true, false, true, true}, w::ReparseVerdict::open},  // a placeholder, not a link
    {{true, true, true, false}, w::ReparseVerdict::follow},
    {{true, true, true, true}, w::ReparseVerdict::follow},
    {{true, true, false, false}, w::ReparseVerdict::follow},  // an opening through it fails as missing
    {{true, true, false, true}, w::ReparseVerdict::refuse_dangling},
};

TEST(WindowsMachine, ReparsePointsAreJudgedAsLinks) {
    for (const ReparseCase& x : reparse_cases)
        EXPECT_EQ(w::judge_reparse(x.facts), x.verdict)
            << x.facts.reparse_point << x.facts.name_surrogate << x.facts.target_exists << x.facts.creating;
}

// A clock of the test's own: each pause moves it on.
struct FakeClock {
    uint64_t now = 1000;
    std::vector<uint32_t> pauses;
};

TEST(WindowsMachine, ALockHeldElsewhereIsWaitedForTwoSecondsAtMost) {
    FakeClock clock;
    bool got = w::lock_within_wait([] { return false; }, [&] { return clock.now; },
                                   [&](uint32_t ms) { clock.pauses.push_back(ms), clock.now += ms; });
    EXPECT_FALSE(got);
    EXPECT_EQ(clock.now - 1000, 2000u);  // two seconds, as on Linux
    ASSERT_GE(clock.pauses.size(), 6u);
    EXPECT_EQ(std::vector<uint32_t>(clock.pauses.begin(), clock.pauses.begin() + 6),
              (std::vector<uint32_t>{1, 2, 4, 8, 16, 20}));
}

TEST(WindowsMachine, ALockGivenUpMeanwhileIsTaken) {
    FakeClock clock;
    int tries = 0;
    bool got = w::lock_within_wait([&] { return ++tries == 3; }, [&] { return clock.now; },
                                   [&](uint32_t ms) { clock.now += ms; });
    EXPECT_TRUE(got);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(clock.now - 1000, 3u);
}

struct NoticeCase {
    int columns, rows, free;
    std::u32string text;
};

TEST(WindowsMachine, ASmallWindowGetsTheNotice) {
    const NoticeCase cases[] = {
        {80, 25, 80, U""},
        {100, 40, 80, U""},
        {79, 25, 79, U" The screen needs 80 x 25; this window is 79 x 25 "},
        {80, 24, 20, U" Needs 80 x 25 "},
        {80, 24, 0, U" The screen needs 80 x 25; this window is 80 x 24 "},
        {10, 5, 10, U" 80 x 25 "},
        {5, 5, 5, U""},
    };
    for (const NoticeCase& c : cases)
        EXPECT_EQ(pc_console::size_notice(c.columns, c.rows, c.free, U'x'), c.text) << c.columns << "x" << c.rows;
}

}  // namespace

namespace {

struct ClickCase {
    const char* what;
    std::vector<w::ConsoleMouse> events;
    std::vector<std::pair<int, int>> clicks;  // row, column
};

TEST(WindowsMachine, APressAndReleaseOnOneCellIsAClick) {
    constexpr uint32_t left = 1, right = 2, moved = 1, double_click = 2;
    const ClickCase cases[] = {
        {"press and release", {{left, 0, 10, 3}, {0, 0, 10, 3}}, {{3, 10}}},
        {"released on another cell", {{left, 0, 10, 3}, {0, 0, 11, 3}}, {}},
        {"a move with the button held and back",
         {{left, 0, 10, 3}, {left, moved, 11, 3}, {left, moved, 10, 3}, {0, 0, 10, 3}},
         {{3, 10}}},
        {"the right button", {{right, 0, 10, 3}, {0, 0, 10, 3}}, {}},
        {"a double click: two",
         {{left, 0, 1, 1}, {0, 0, 1, 1}, {left, double_click, 1, 1}, {0, 0, 1, 1}},
         {{1, 1}, {1, 1}}},
        {"off the page", {{left, 0, 85, 3}, {0, 0, 85, 3}, {left, 0, 2, 30}, {0, 0, 2, 30}}, {}},
        {"a release without a press", {{0, 0, 10, 3}}, {}},
    };
    for (const ClickCase& c : cases) {
        w::ClickState state;
        std::vector<std::pair<int, int>> made;
        for (const w::ConsoleMouse& e : c.events) {
            w::Click click = w::take_mouse_event(state, e);
            if (click.made) made.emplace_back(click.row, click.column);
        }
        EXPECT_EQ(made, c.clicks) << c.what;
    }
}

}  // namespace
