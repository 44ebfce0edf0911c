// The machines the tests run the programs on: DOSBox's machine types, and
// the displays of the simulated machine, each with the facts the tests
// draw from it.
#pragma once

#include <cstdint>
#include <ostream>

#include "tests/support/cursor_shapes.h"
#include "tests/support/default_fields.h"

// ---------------------------------------------------------------- DOSBox
// A VGA or an EGA in colour text mode 3, a Hercules card in mode 7 whose
// BIOS has no EGA services, or IBM's Colour Graphics Adapter in mode 3,
// whose BIOS answers neither the EGA's nor the VGA's calls (the programs
// reach its memory only in a retrace).
enum class MachineType { svga_s3, ega, hercules, cga };

struct MachineTypeFacts {
    MachineType type;
    const char* name;  // DOSBox's "machine=" value
    bool monochrome;
};

constexpr MachineTypeFacts machine_types[] = {
    {MachineType::svga_s3, "svga_s3", false},
    {MachineType::ega, "ega", false},
    {MachineType::hercules, "hercules", true},
    {MachineType::cga, "cga", false},
};
constexpr MachineType all_machine_types[] = {MachineType::svga_s3, MachineType::ega, MachineType::hercules,
                                             MachineType::cga};

static_assert(sizeof machine_types / sizeof machine_types[0] == sizeof all_machine_types / sizeof all_machine_types[0]);
static_assert(machine_types[static_cast<int>(MachineType::hercules)].type == MachineType::hercules);
static_assert(machine_types[static_cast<int>(MachineType::cga)].type == MachineType::cga);

constexpr const MachineTypeFacts& facts_of(MachineType type) {
    return machine_types[static_cast<int>(type)];
}
constexpr const char* name(MachineType type) {
    return facts_of(type).name;
}
constexpr const char* default_fields(MachineType type) {
    return default_fields(facts_of(type).monochrome);
}
inline std::ostream& operator<<(std::ostream& out, MachineType type) {
    return out << name(type);
}

// ---------------------------------------------------------------- simulated
// The displays of the simulated machine: a colour adapter, a monochrome
// adapter, and a monochrome display on an EGA, whose BIOS converts the
// attribute bytes.
enum class Display { color, monochrome, ega_monochrome };

struct DisplayFacts {
    Display display;
    bool monochrome;
    bool ega;
    uint16_t thin_cursor_shape;  // the shown cursor
};

constexpr DisplayFacts displays[] = {
    {Display::color, false, false, thin_color_cursor_shape},
    {Display::monochrome, true, false, thin_monochrome_cursor_shape},
    {Display::ega_monochrome, true, true, thin_monochrome_cursor_shape},
};
constexpr Display all_displays[] = {Display::color, Display::monochrome, Display::ega_monochrome};

static_assert(sizeof displays / sizeof displays[0] == sizeof all_displays / sizeof all_displays[0]);
static_assert(displays[static_cast<int>(Display::ega_monochrome)].display == Display::ega_monochrome);

constexpr const DisplayFacts& facts_of(Display display) {
    return displays[static_cast<int>(display)];
}
