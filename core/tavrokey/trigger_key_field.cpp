#include "core/tavrokey/trigger_key_field.h"

namespace {
constexpr uint8_t space = 32;
}  // namespace

KeyName read_trigger_key_name(Console& console, SettingsFile file) {
    KeyName name{};
    for (uint16_t r = trigger_key_name_first_record; r <= trigger_key_name_last_record; ++r) {
        uint8_t byte = read_record(console, file, r);
        if (byte != space) name.text[name.length++] = static_cast<char>(byte);
    }
    return name;
}

TriggerKeyField compose_trigger_key_field(uint8_t code, const KeyName& name) {
    TriggerKeyField field{};
    field.bytes[0] = code;
    for (uint8_t i = 1; i < trigger_key_field_size; ++i)
        field.bytes[i] = i <= name.length && i <= sizeof name.text ? static_cast<uint8_t>(name.text[i - 1]) : space;
    return field;
}

void write_trigger_key_field(Console& console, SettingsFile file, const TriggerKeyField& field) {
    for (uint8_t i = 0; i < trigger_key_field_size; ++i)
        write_record(console, file, static_cast<uint16_t>(trigger_key_first_record + i), field.bytes[i]);
}
