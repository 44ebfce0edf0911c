// The three programs as whole runs on the simulated machine: where each is
// loaded from, which settings file it uses, and which records it reads and
// writes, so that one test can drive all three alike.
#pragma once

#include <string>
#include <vector>

#include "core/tavcolor/editor_loop.h"
#include "core/tavfresh/color_reset.h"
#include "core/tavrokey/trigger_key_editor.h"
#include "platform/sim/sim.h"

enum class Program { tavcolor, tavrokey, tavfresh };

struct ProgramSetup {
    Program program;
    const char* name;
    std::string program_path;
    std::string current_directory;  // of every drive
    std::string file;               // the settings file the program uses
    std::vector<uint16_t> reads;    // records, in the order read (one read each)
    std::vector<uint16_t> writes;   // records, in the order written (one write each)
    void (*entry)();
};

inline std::vector<uint16_t> record_range(uint16_t first, uint16_t last) {
    std::vector<uint16_t> records;
    for (uint16_t r = first; r <= last; ++r) records.push_back(r);
    return records;
}

// A save's records in the order written: the last first, then the others
// ascending.
inline std::vector<uint16_t> save_range(uint16_t first, uint16_t last) {
    std::vector<uint16_t> records = record_range(first, static_cast<uint16_t>(last - 1));
    records.insert(records.begin(), last);
    return records;
}

inline const ProgramSetup& setup_of(Program p) {
    static const ProgramSetup setups[] = {
        {Program::tavcolor, "TAVCOLOR", "C:\\TAVRO\\TAVCOLOR.COM", "\\", "C:\\TAVRO\\tavdata", record_range(48, 83),
         save_range(48, 83), [] { run_color_editor(); }},
        {Program::tavrokey, "TAVROKEY", "C:\\TAVRO\\TAVROKEY.COM", "\\", "C:\\TAVRO\\tavdata", record_range(20, 22),
         save_range(19, 23), [] { run_trigger_key_editor(); }},
        // TAVFRESH writes records 48-50 in one write of three bytes; the
        // list names the first.
        {Program::tavfresh,
         "TAVFRESH",
         "C:\\TOOLS\\TAVFRESH.COM",
         "\\WORK",
         "C:\\WORK\\tavdata",
         {},
         {48},
         [] { run_color_reset(); }},
    };
    return setups[static_cast<int>(p)];
}

// Places the program on the machine: its own directory and the directory
// of its settings file exist, the file itself is the test's business.
// TAVFRESH's interpreter is a program that notes that it ran and ends.
inline void place_program(sim::Machine& m, const ProgramSetup& s, bool* interpreter_ran = nullptr) {
    m.program_path = s.program_path;
    m.current_directory = s.current_directory;
    m.make_directory(s.program_path.substr(0, s.program_path.rfind('\\')));
    m.make_directory(s.file.substr(0, s.file.rfind('\\')));
    if (s.program == Program::tavfresh) {
        m.environment = {"PATH=C:\\TAVRO", "COMSPEC=C:\\COMMAND.COM"};
        m.programs["C:\\COMMAND.COM"] = [interpreter_ran] {
            if (interpreter_ran != nullptr) *interpreter_ran = true;
            machine::terminate(0);
        };
    }
}
