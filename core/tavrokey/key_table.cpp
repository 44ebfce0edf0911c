#include "core/tavrokey/key_table.h"

uint8_t find_key_entry(const KeyTable& table, uint8_t c) {
    for (uint8_t i = 0; i < key_table_size; ++i)
        if (static_cast<uint8_t>(table.entries[i].name) == c) return static_cast<uint8_t>(i + 1);
    return 0;
}

FunctionKeyLookup find_function_key(uint8_t extended_code) {
    FunctionKeyLookup found{};
    if (extended_code < first_function_key || extended_code > last_function_key) return found;
    const char* name = function_key_names.names[extended_code - first_function_key];
    found.found = true;
    while (name[found.key.name.length] != 0) {
        found.key.name.text[found.key.name.length] = name[found.key.name.length];
        ++found.key.name.length;
    }
    found.key.code = static_cast<uint8_t>(extended_code + alt_function_key_offset);
    return found;
}
