// The reset marker: "100" in records 48-50, the first field of the stored
// colour table, which makes the table count as not set.
#pragma once

#include <stdint.h>

#include "core/common/program.h"
#include "core/tavcolor/color_table.h"

constexpr char reset_marker[] = "100";
constexpr uint16_t reset_marker_length = sizeof reset_marker - 1;
constexpr uint32_t reset_marker_offset = color_table_first_record - 1;  // record 48
static_assert(reset_marker_length == color_field_width);
static_assert(reset_marker_offset == 47);

// Writes the marker into "tavdata" of the current directory in one
// unbuffered write, creating the file when it is missing, then commits and
// closes the file: the interpreter then finds nothing of this program's
// open, and a disk that takes writes into DOS's buffers reports its fault
// here. Every failure is passed over; the result is 0 when all three bytes
// reached the file, otherwise undone::reset_marker, with
// undone::marker_not_kept when the write succeeded and the commit or the
// close did not. A file the program made is removed again when it did
// not take the marker.
uint8_t write_reset_marker();
