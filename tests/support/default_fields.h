// Records 48-83 as TAVCOLOR saves its defaults: twelve three-digit fields,
// the foreground and background of Bright, Normal, Help and Highlighted
// text, then the attribute bytes of Bright, Normal, Highlighted and Normal
// text. tav_support.py reads these two lines for the Python tests.
#pragma once

constexpr char color_default_fields[] = "014001007001015001000003030023048023";
constexpr char monochrome_default_fields[] = "015000007000001000000007015007112007";

static_assert(sizeof color_default_fields == 12 * 3 + 1, "twelve fields of three digits");
static_assert(sizeof monochrome_default_fields == sizeof color_default_fields, "the same records");

constexpr const char* default_fields(bool monochrome) {
    return monochrome ? monochrome_default_fields : color_default_fields;
}
