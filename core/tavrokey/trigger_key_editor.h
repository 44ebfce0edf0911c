// TAVROKEY: shows TAVRO's current trigger key, takes one acceptable key and
// stores it in the trigger key field.
#pragma once

#include "core/common/console.h"
#include "core/common/keyboard.h"
#include "core/tavrokey/key_table.h"

constexpr char trigger_key_module[] = "TAVROKEY";

// Whether the key stroke chooses a key: a letter (either case), a digit or
// F1-F10. If so, `chosen` gets its name and code.
bool choose_trigger_key(const KeyTable& table, const KeyStroke& key, TriggerKey& chosen);

// Polls until a letter, a digit or F1-F10 comes; every other key stroke is
// consumed without effect. Lower-case letters count as their capitals.
TriggerKey capture_trigger_key(Console& console, const KeyTable& table);

// The whole dialogue, from the cleared screen to the end of the program.
[[noreturn]] void run_trigger_key_editor();
