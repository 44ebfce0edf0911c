// The trigger key field: records 19-23 of the settings file. Record 19 holds
// the code byte, records 20-23 the key's name filled with spaces to four
// characters.
#pragma once

#include <stdint.h>

#include "core/common/console.h"
#include "core/common/settings_file.h"
#include "core/tavrokey/key_table.h"

constexpr uint16_t trigger_key_first_record = 19;  // the code byte
constexpr uint16_t trigger_key_name_first_record = 20;
constexpr uint16_t trigger_key_name_last_record = 22;  // record 23 is always a space
constexpr uint8_t trigger_key_field_size = 5;

struct TriggerKeyField {
    uint8_t bytes[trigger_key_field_size];
};

// The name as records 20-22 hold it, every space dropped; each record past
// the end of the file adds a NUL byte.
KeyName read_trigger_key_name(Console& console, SettingsFile file);

// The code byte, the name, and spaces up to five bytes.
TriggerKeyField compose_trigger_key_field(uint8_t code, const KeyName& name);

// Saves the field whole (save_records: record 23 first, then 19-22, then
// the commit).
void write_trigger_key_field(Console& console, SettingsFile file, const TriggerKeyField& field);
