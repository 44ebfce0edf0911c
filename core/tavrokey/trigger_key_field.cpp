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
    TriggerKeyField field{{code, space, space, space, space}};
    static_assert(trigger_key_field_size == 5 && sizeof name.text < trigger_key_field_size);
    uint8_t length = name.length < sizeof name.text ? name.length : sizeof name.text;
    for (uint8_t i = 0; i < length; ++i) field.bytes[i + 1] = static_cast<uint8_t>(name.text[i]);
    return field;
}

void write_trigger_key_field(Console& console, SettingsFile file, const TriggerKeyField& field) {
    save_records(console, file, trigger_key_first_record, field.bytes, trigger_key_field_size);
}
