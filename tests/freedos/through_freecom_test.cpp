// The programs as FreeDOS starts them: TAVFRESH through FreeCOM (COMSPEC
// right, wrong and absent), a program started by a relative path and from
// PATH, each finding "tavdata" in its own directory by the kernel's program
// path; and TAVFRESH on a write-protected disk, where DOS asks its own
// question at the commit of the marker.
#include "tests/freedos/freedos_case.h"
#include "tests/support/texts.h"

namespace freedos {
namespace {

const std::string set_table = "004002004002004002004002036036036036";  // no adapter's defaults
const Bytes set_file = with_records(tavro_settings(), first_colour_record, set_table);
const Bytes marked_file = with_records(set_file, first_colour_record, "100");
const Bytes defaults_file = with_records(tavro_settings(), first_colour_record, default_fields(false));
const Bytes marker_alone = [] {
    Bytes made(first_colour_record - 1, 0);  // what the kernel leaves before the marker of a new file
    for (char c : std::string("100")) made.push_back(static_cast<uint8_t>(c));
    return made;
}();

const char* const dos_question = "(A)bort, (I)gnore, (R)etry, (F)ail?";
const std::string editor_bar = "F4:" + std::string(texts::highlighted_text);
const char* const report_prompt = texts::hit_any_key;

struct StartCase {
    const char* name;
    const char* program;
    std::vector<std::string> extra;
    std::string folder;  // of the programs and their tavdata
    std::string command;
    std::string path;
    std::string comspec;
    std::map<std::string, Bytes> files;  // by their path below the folder
    std::set<std::string> read_only;
    bool write_protected;
    std::vector<std::pair<std::string, std::string>> answers;
    int status;
    std::map<std::string, Bytes> after;  // by their path below B:\; an empty one: not there
    friend std::ostream& operator<<(std::ostream& out, const StartCase& c) { return out << c.name; }
};

const StartCase start_cases[] = {
    // An interpreter that passes its end on: DOSTEST as COMSPEC fails
    // through the error report, and TAVFRESH ends with 1.
    {"TavfreshReadsTheInterpretersStatus",
     "TAVFRESH",
     {"DOSTEST"},
     "",
     "",
     "",
     "B:\\DOSTEST.COM",
     {{"tavdata", set_file}},
     {},
     false,
     {{"Records 48-50", "x"}, {report_prompt, "q"}},
     1,
     {}},
    // FreeCOM's /C runs tavcolor from the current directory.
    {"TavfreshThroughFreecom",
     "TAVFRESH",
     {"TAVCOLOR"},
     "",
     "",
     "",
     dosbox::own_comspec,
     {{"tavdata", set_file}},
     {},
     false,
     {},
     0,
     {{"TAVDATA", defaults_file}}},
    // No interpreter: the marker stays for TAVCOLOR's next start, and the
    // run counts as failed.
    {"TavfreshWrongComspec",
     "TAVFRESH",
     {"TAVCOLOR"},
     "",
     "",
     "",
     "A:\\NOSUCH.COM",
     {{"tavdata", set_file}},
     {},
     false,
     {},
     1,
     {{"TAVDATA", marked_file}}},
    {"TavfreshNoComspec",
     "TAVFRESH",
     {"TAVCOLOR"},
     "",
     "",
     "",
     dosbox::no_comspec,
     {{"tavdata", set_file}},
     {},
     false,
     {},
     1,
     {{"TAVDATA", marked_file}}},
    // FreeCOM 0.82's /C ends with 0 whatever its command did: TAVFRESH,
    // started in B:\, makes B:\TAVDATA with the marker; TAVCOLOR, found on
    // PATH, opens its editor on its own set table, which is read-only, and
    // fails at the save; TAVFRESH still ends with 0.
    {"TavfreshSeesNoStatusThroughFreecom",
     "TAVFRESH",
     {"TAVCOLOR"},
     "TAVRO",
     "TAVRO\\TAVFRESH",
     "B:\\TAVRO",
     dosbox::own_comspec,
     {{"tavdata", set_file}},
     {"tavdata"},
     false,
     {{editor_bar, "<Esc>"}, {report_prompt, " "}},
     0,
     {{"TAVDATA", marker_alone}, {"TAVRO\\TAVDATA", set_file}}},
    // The program's own directory, by the program path the kernel hands it.
    {"TavcolorByRelativePath",
     "TAVCOLOR",
     {},
     "TAVRO",
     "TAVRO\\TAVCOLOR",
     "",
     dosbox::own_comspec,
     {{"tavdata", marked_file}},
     {},
     false,
     {},
     0,
     {{"TAVRO\\TAVDATA", defaults_file}, {"TAVDATA", {}}}},
    {"TavcolorFromPath",
     "TAVCOLOR",
     {},
     "TAVRO",
     "TAVCOLOR",
     "B:\\TAVRO",
     dosbox::own_comspec,
     {{"tavdata", marked_file}},
     {},
     false,
     {},
     0,
     {{"TAVRO\\TAVDATA", defaults_file}, {"TAVDATA", {}}}},
    // The marker's commit meets the write-protected disk: DOS asks (TAVFRESH
    // has no handler of its own; this kernel asks twice at the close), and
    // after "fail" TAVFRESH ends with 1 and starts nothing (its TAVCOLOR
    // would open the editor on the set table).
    {"TavfreshWriteProtected",
     "TAVFRESH",
     {"TAVCOLOR"},
     "",
     "",
     "",
     dosbox::own_comspec,
     {{"tavdata", set_file}},
     {},
     true,
     {{dos_question, "f"}, {dos_question, "f"}},
     1,
     {{"TAVDATA", set_file}}},
};

using Starts = OnFreedosWith<StartCase>;

TEST_P(Starts, EndWithTheStatusAndFilesTheyPromise) {
    const StartCase& c = GetParam();
    Scenario s = on_floppy(c.program);
    s.extra = c.extra;
    s.folder = c.folder;
    s.command = c.command;
    s.path = c.path;
    s.comspec = c.comspec;
    s.files = c.files;
    s.read_only = c.read_only;
    s.write_protected = c.write_protected;
    s.answers = c.answers;
    Outcome dos = run_in_freedos(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, c.status);
    for (const auto& [name, bytes] : c.after) {
        if (bytes.empty()) {
            EXPECT_EQ(dos.files.count(name), 0u) << name;
        } else {
            EXPECT_EQ(dos.files[name], bytes) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Starts, ::testing::ValuesIn(start_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// "/?" in the command tail that FreeCOM hands on: the program's line about
// itself and status 0, and the file untouched.
struct AskedCase {
    const char* program;
    const char* command;
    const char* line;
    friend std::ostream& operator<<(std::ostream& out, const AskedCase& c) { return out << c.program; }
};

const AskedCase asked_cases[] = {
    {"TAVCOLOR", "TAVCOLOR /?", "TAVCOLOR edits the colours of TAVRO's four types of text."},
    {"TAVROKEY", "TAVROKEY x /? y", "TAVROKEY shows and stores TAVRO's trigger key."},
    {"TAVFRESH", "TAVFRESH //?", "TAVFRESH restores TAVRO's default colours."},
};

using AskedAboutItself = OnFreedosWith<AskedCase>;

TEST_P(AskedAboutItself, WritesItsLineAndEndsWithStatusZero) {
    Scenario s = on_floppy(GetParam().program);
    s.command = GetParam().command;
    s.files["tavdata"] = set_file;
    Outcome dos = run_in_freedos(s);
    ASSERT_TRUE(dos.ran) << dos.problem;
    EXPECT_EQ(dos.exit_status, 0);
    EXPECT_TRUE(shows(dos.screens.back(), GetParam().line)) << dosbox::row_text(dos.screens.back(), 1);
    EXPECT_EQ(dos.files["TAVDATA"], set_file);
}

INSTANTIATE_TEST_SUITE_P(Programs, AskedAboutItself, ::testing::ValuesIn(asked_cases),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace freedos
