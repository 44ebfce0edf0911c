// TAVROKEY: shows TAVRO's current trigger key, takes one acceptable key and
// stores it in the trigger key field.
#pragma once

#include "common/console.h"
#include "triggerkey/key_table.h"

constexpr char trigger_key_module[] = "TAVROKEY";

// Polls until a letter, a digit or F1-F10 comes; every other key stroke is
// consumed without effect. Lower-case letters count as their capitals.
TriggerKey capture_trigger_key(Console& console, const KeyTable& table);

// The whole dialogue, from the cleared screen to the end of the program.
[[noreturn]] void run_trigger_key_editor();
