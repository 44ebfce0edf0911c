// tav_sim_program PROGRAM DISPLAY FILE KEYS...: runs TAVCOLOR or TAVROKEY
// on the simulated machine, once for each key script KEYS
// (tests/support/key_script.h), on a display "color" or "mono", with the
// Linux file FILE as its settings file, and leaves the file as the runs
// left it. Exit status: that of the last run; 3 when a run waits for a key
// its script does not hold, 4 for bad arguments. The command-line tests
// hold the Linux programs' options against these interactive runs.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/sim/sim.h"
#include "tests/support/files.h"
#include "tests/support/key_script.h"
#include "tests/support/three_programs.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: tav_sim_program tavcolor|tavrokey color|mono FILE KEYS...\n");
        return 4;
    }
    std::string program = argv[1], display = argv[2], path = argv[3];
    if ((program != "tavcolor" && program != "tavrokey") || (display != "color" && display != "mono")) {
        std::fprintf(stderr, "tav_sim_program: unknown program or display\n");
        return 4;
    }
    const ProgramSetup& setup = setup_of(program == "tavcolor" ? Program::tavcolor : Program::tavrokey);
    std::optional<Bytes> bytes = try_read_bytes(path);
    int status = 0;
    for (int i = 4; i < argc; ++i) {
        sim::Machine& m = sim::fresh();
        if (display == "mono") m.monochrome();
        m.stall_limit = 1000;
        place_program(m, setup);
        if (bytes) m.write_file(setup.file, *bytes);
        for (uint16_t word : key_words(argv[i])) m.type_word(word);
        try {
            status = sim::run(setup.entry);
        } catch (const sim::Stalled&) {
            std::fprintf(stderr, "tav_sim_program: run %d waits for a key: %s\n", i - 3, argv[i]);
            return 3;
        }
        if (m.file_exists(setup.file)) bytes = m.read_file(setup.file);
    }
    if (bytes) write_bytes(path, *bytes);
    return status;
}
