// The three programs on thousands of generated settings files (lengths
// 0-200, every byte value, colour tables and trigger key fields with damaged
// fields) and generated key scripts. After every run, and at every key wait
// on the way:
//   - the run ended, with status 0 (TAVFRESH without an interpreter: 1, as
//     nothing was reset);
//   - no byte outside the records the program writes changed, and the file
//     grew only as far as its writes reach;
//   - the screen holds exactly what the program drew: both video pages
//     start filled with a marker, and a model of the screen, drawn from the
//     same inputs, must match the shown page cell by cell, cursor included;
//     the page of the other adapter keeps the marker;
//   - the records the program writes hold what a model of its dialogue says.
//
// TAV_PROPERTY_SEED and TAV_PROPERTY_RUNS (runs per program) change the
// fixed seed and the number of runs; every failure names the seed and the
// run, which reproduce it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor_run.h"
#include "property_checks.h"
#include "property_generators.h"
#include "property_models.h"
#include "tests/support/cursor_shapes.h"
#include "tests/support/three_programs.h"

namespace property {
namespace {

uint64_t env_number(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 0) : fallback;
}

struct Figures {
    int runs = 0, violations = 0;
    int editor_opened = 0, defaults_written = 0, dialogues = 0, input_ended = 0, keys = 0;
};

// The first violation of a run; later ones add nothing.
struct Violation {
    std::string first;
    void note(const std::string& what) {
        if (first.empty() && !what.empty()) first = what;
    }
};

// Where TAVFRESH starts, and the cursor every program finds.
constexpr uint8_t start_row = 7, start_column = 33;

// The settings file a program reads and writes: TAVFRESH's is TAVCOLOR's.
std::string settings_file_of(Program program) {
    return setup_of(program == Program::tavfresh ? Program::tavcolor : program).file;
}

// ---------------------------------------------------------------- set-up

sim::Machine& set_up(const Inputs& in) {
    const ProgramSetup& p = setup_of(in.program);
    sim::Machine& m = fresh_machine(in.display);
    place_program(m, p);
    fill_with_marker(m);
    m.clock = in.clock % 8640000;
    m.clock_step = in.clock_step;
    m.cursor_row = start_row;
    m.cursor_column = start_column;
    if (in.file_exists) m.write_file(p.file, in.file);
    if (in.program == Program::tavfresh) {
        // Started in TAVCOLOR's own directory, so that the reset reaches it.
        m.current_directory = "\\TAVRO";
        m.make_directory("C:\\TAVRO");
        if (in.file_exists) m.write_file(settings_file_of(Program::tavfresh), in.file);
        if (in.interpreter) {
            m.programs["C:\\COMMAND.COM"] = [] {
                const uint8_t no_arguments[] = {0, 13};
                machine::Fcb blank{};
                machine::exec_program("C:\\TAVRO\\TAVCOLOR.COM", no_arguments, blank, blank);
                machine::terminate(0);
            };
            m.programs["C:\\TAVRO\\TAVCOLOR.COM"] = setup_of(Program::tavcolor).entry;
        } else {
            m.environment = {"PATH=C:\\TAVRO"};
        }
    }
    if (in.redirected) m.redirect_stdin(in.stdin_data);
    m.keys.assign(in.typed_ahead.begin(), in.typed_ahead.end());
    m.later_keys.assign(in.typed_later.begin(), in.typed_later.end());
    return m;
}

// ---------------------------------------------------------------- run

// The models of the program under test, moved on by the keys it has read.
struct Models {
    std::optional<EditorModel> editor;
    std::optional<TriggerKeyModel> trigger;
    std::vector<Stroke> strokes;
    size_t modelled = 0;  // strokes the models have seen

    void advance(size_t consumed) {
        for (; modelled < consumed && modelled < strokes.size(); ++modelled) {
            if (editor) editor->key(strokes[modelled]);
            if (trigger) trigger->key(strokes[modelled]);
        }
    }
};

// Runs the program; at every key wait the shown page must be the model's,
// cursor included, and during every confirmation the page must be the
// one the model holds.
void run_watched(sim::Machine& m, const Inputs& in, Models& models, Figures& figures, Violation& v) {
    const size_t total_keys = in.typed_ahead.size() + in.typed_later.size();
    auto consumed = [&](sim::Machine& mm) { return total_keys - mm.keys.size() - mm.later_keys.size(); };
    m.on_empty_keyboard = [&](sim::Machine& mm) {
        size_t read = consumed(mm);
        models.advance(read);
        const ScreenModel* want = models.editor    ? &models.editor->screen
                                  : models.trigger ? &models.trigger->screen
                                                   : nullptr;
        if (want == nullptr) return v.note("TAVFRESH waited for a key");
        std::string d = screen_difference(mm, *want, in.display, true);
        if (!d.empty()) v.note("at the key wait after " + std::to_string(read) + " keys: " + d);
    };
    m.on_clock_read = [&](sim::Machine& mm) {
        if (!models.editor) return;
        models.advance(consumed(mm));
        if (!models.editor->hold) return;
        ++figures.dialogues;
        std::string d = screen_difference(mm, *models.editor->hold, in.display, false);
        if (!d.empty()) v.note("during the confirmation: " + d);
        models.editor->hold.reset();
    };

    int status = -1;
    try {
        status = sim::run(setup_of(in.program).entry);
    } catch (const sim::Stalled& e) {
        v.note(std::string("the run did not end: ") + e.what());
    } catch (const std::exception& e) {
        v.note(std::string("the run failed: ") + e.what());
    }
    m.on_empty_keyboard = nullptr;
    m.on_clock_read = nullptr;
    int want = in.program == Program::tavfresh && !in.interpreter ? 1 : 0;
    if (status != want) v.note("exit status " + std::to_string(status));
    if (!m.stdout_data.empty()) v.note("output \"" + printable(m.stdout_data) + "\"");
    models.advance(in.redirected ? models.strokes.size() : consumed(m));
}

// ---------------------------------------------------------------- checks

void check_file(const sim::Machine& m, const Inputs& in, const std::vector<uint8_t>& before, const Writes& writes,
                Violation& v) {
    const std::string file = settings_file_of(in.program);
    if (!m.file_exists(file)) return v.note("no settings file after the run");
    v.note(file_difference(before, m.read_file(file), writes));
}

void check_screen(sim::Machine& m, const Inputs& in, const std::optional<ScreenModel>& final_screen, Violation& v) {
    if (final_screen) {
        v.note(screen_difference(m, *final_screen, in.display, false));
    } else {
        // TAVFRESH on its own shows nothing and leaves the cursor.
        for (auto* page : {&m.color_video, &m.monochrome_video}) {
            long changed = marker_changed_at(*page);
            if (changed != -1) v.note("TAVFRESH changed the screen at offset " + std::to_string(changed));
        }
        if (m.cursor_row != start_row || m.cursor_column != start_column || !m.cursor_shapes_set.empty())
            v.note("TAVFRESH moved the cursor");
    }
    if (m.cursor_shape != start_cursor_shape) v.note("the cursor's start shape did not come back");
    if (m.handles_open_at_end != 0) v.note("files left open at the end");
}

// ---------------------------------------------------------------- one run

// Runs one program on its inputs; returns the first violation found, or "".
std::string run_once(const Inputs& in, Figures& figures) {
    sim::Machine& m = set_up(in);
    const std::vector<uint8_t> before = in.file_exists ? in.file : std::vector<uint8_t>{};
    Models models;
    models.strokes = strokes_of(in);
    if (in.program == Program::tavcolor) models.editor.emplace(in.display, before);
    if (in.program == Program::tavrokey) models.trigger.emplace(before);
    Violation v;
    run_watched(m, in, models, figures, v);

    Expected expected = expected_end(in, before, models.editor, models.trigger);
    if (models.editor) {
        figures.editor_opened += models.editor->opened ? 1 : 0;
        figures.defaults_written += models.editor->opened ? 0 : 1;
    }
    if (!expected.ended_by_itself) {
        if (!in.redirected) v.note("the model expected the run to go on");
        ++figures.input_ended;
    }
    figures.keys += static_cast<int>(models.modelled);

    check_file(m, in, before, expected.writes, v);
    check_screen(m, in, expected.screen, v);
    return v.first;
}

TEST(ProgramProperties, GeneratedFilesAndKeysNeverChangeAByteOrACellTheProgramDoesNotOwn) {
    const uint64_t seed = env_number("TAV_PROPERTY_SEED", 20250101);
    const uint64_t runs = env_number("TAV_PROPERTY_RUNS", 1000);
    Figures figures;
    int reported = 0;
    for (Program program : {Program::tavcolor, Program::tavrokey, Program::tavfresh}) {
        for (uint64_t run = 0; run < runs; ++run) {
            std::seed_seq seq{seed, run, static_cast<uint64_t>(program)};
            Rng rng{std::mt19937_64(seq)};
            Inputs in = generated_inputs(rng, program);
            ++figures.runs;
            std::string violation = run_once(in, figures);
            if (violation.empty()) continue;
            ++figures.violations;
            if (++reported <= 10)
                ADD_FAILURE() << "TAV_PROPERTY_SEED=" << seed << " run " << run << " of " << setup_of(program).name
                              << ": " << violation << "\n  inputs: " << describe(in);
        }
    }
    std::printf(
        "property runs: %d (seed %llu), violations: %d; editor opened %d, defaults written at once %d, "
        "confirmations %d, runs ended by the end of input %d, key strokes %d\n",
        figures.runs, static_cast<unsigned long long>(seed), figures.violations, figures.editor_opened,
        figures.defaults_written, figures.dialogues, figures.input_ended, figures.keys);
}

}  // namespace
}  // namespace property
