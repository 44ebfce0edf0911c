#include "tests/support/key_script.h"

#include <stdexcept>
#include <string>

namespace {

struct NamedKey {
    std::string_view name;
    uint16_t word;  // scan code high, character low
};

constexpr NamedKey named_keys[] = {
    {"F1", 0x3B00},    {"F2", 0x3C00},     {"F3", 0x3D00},    {"F4", 0x3E00},     {"F5", 0x3F00},
    {"F6", 0x4000},    {"F7", 0x4100},     {"F8", 0x4200},    {"F9", 0x4300},     {"F10", 0x4400},
    {"F11", 0x8500},   {"F12", 0x8600},    {"Esc", 0x011B},   {"Enter", 0x1C0D},  {"Home", 0x4700},
    {"Up", 0x4800},    {"PgUp", 0x4900},   {"Left", 0x4B00},  {"Right", 0x4D00},  {"End", 0x4F00},
    {"Down", 0x5000},  {"PgDn", 0x5100},   {"Ins", 0x5200},   {"Del", 0x5300},    {"Alt+]", 0x1B00},
    {"Snapshot", snapshot_mark},
};

static_assert(named_keys[0].word == 59 << 8, "F1 is the extended key 59");
static_assert(named_keys[9].word == 68 << 8, "F10 is the extended key 68");

}  // namespace

std::vector<uint16_t> key_words(std::string_view script) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '<') {
            words.push_back(static_cast<unsigned char>(script[i]));
            continue;
        }
        size_t end = script.find('>', i);
        if (end == std::string_view::npos) throw std::invalid_argument("no '>' after '<' in " + std::string(script));
        std::string_view name = script.substr(i + 1, end - i - 1);
        const NamedKey* found = nullptr;
        for (const NamedKey& key : named_keys)
            if (key.name == name) found = &key;
        if (found == nullptr) throw std::invalid_argument("no key named " + std::string(name));
        words.push_back(found->word);
        i = end;
    }
    return words;
}
