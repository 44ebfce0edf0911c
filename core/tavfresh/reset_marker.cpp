#include "core/tavfresh/reset_marker.h"

#include "core/common/settings_file.h"
#include "platform/machine.h"

uint8_t write_reset_marker() {
    namespace e = machine::dos_error;
    constexpr uint8_t not_written = undone::reset_marker;
    machine::DosResult opened = machine::dos_open(settings_file_name, machine::access::read_write);
    // Only a file that is not there is created: creating over one that
    // exists but refused to open would empty it.
    if (opened.error == e::file_not_found) opened = machine::dos_create(settings_file_name, 0);
    if (opened.error != 0) return not_written;
    machine::SeekResult at = machine::dos_seek(opened.value, reset_marker_offset, machine::seek_from::start);
    if (at.error != 0) return not_written;
    machine::DosResult written = machine::dos_write(opened.value, reset_marker, reset_marker_length);
    // The file stays open: the end of the program closes it.
    return written.error == 0 && written.value == reset_marker_length ? 0 : not_written;
}
