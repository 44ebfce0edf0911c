// Models of what the three programs do with their inputs: the key strokes
// a poll makes of the key words, TAVCOLOR's table, screen and dialogue
// after each key, TAVROKEY's screen and chosen key, and the records each
// program writes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "property_generators.h"
#include "screen_model.h"
#include "tests/support/texts.h"

namespace property {

// What a poll makes of a key word; Ctrl+Break (word 0) gives nothing.
struct Stroke {
    bool none;
    bool extended;
    uint8_t code;
};

// The strokes of a run, in the order the program reads them.
std::vector<Stroke> strokes_of(const Inputs& in);

// Record `record` (1-based) of `file`; 0 beyond its end.
uint8_t record_of(const std::vector<uint8_t>& file, int record);

struct Writes {
    int first_record = 0;  // 0: nothing written
    std::vector<uint8_t> bytes;
};

// TAVCOLOR: the table, the screen and the dialogue state after each key.
struct EditorModel {
    enum State { main_prompt, row_wait, column_wait, ended };
    Display display;
    ScreenModel screen;
    int16_t table[6][2]{};
    State state = main_prompt;
    int type = 0;
    uint8_t row_key = 0;
    bool opened = false;              // the editor screen was drawn
    std::optional<ScreenModel> hold;  // the screen during the confirmation just shown
    Writes writes;

    static constexpr const char* names[4] = {texts::bright_text, texts::normal_text, texts::help_text,
                                             texts::highlighted_text};

    EditorModel(Display d, const std::vector<uint8_t>& file);
    void defaults();
    void recolor(int k);
    void save();
    void prompt_line();
    void clear_dialogue();
    void back_to_main();
    void key(const Stroke& k);
};

// TAVROKEY: the dialogue screen, then the chosen key.
struct TriggerKeyModel {
    ScreenModel screen;
    bool ended = false;
    Writes writes;

    explicit TriggerKeyModel(const std::vector<uint8_t>& file);
    void key(const Stroke& k);
};

// What a run should leave: the records written, the screen (none for
// TAVFRESH on its own), and whether the program ended by itself rather
// than by the end of its input.
struct Expected {
    Writes writes;
    std::optional<ScreenModel> screen;
    bool ended_by_itself = true;
};

// `before` is the settings file the run started with; the models have
// followed every key the program read.
Expected expected_end(const Inputs& in, const std::vector<uint8_t>& before, const std::optional<EditorModel>& editor,
                      const std::optional<TriggerKeyModel>& trigger);

}  // namespace property
