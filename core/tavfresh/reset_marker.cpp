#include "core/tavfresh/reset_marker.h"

#include "core/common/settings_file.h"
#include "platform/machine.h"

uint8_t write_reset_marker() {
    namespace e = machine::dos_error;
    machine::DosResult opened = machine::dos_open(settings_file_name, machine::access::read_write);
    // Only a file that is not there is created: creating over one that
    // exists but refused to open would empty it.
    bool made = opened.error == e::file_not_found;
    if (made) opened = machine::dos_create(settings_file_name, 0);
    if (opened.error != 0) return undone::reset_marker;
    machine::Handle handle = opened.value;
    bool written = machine::dos_seek(handle, reset_marker_offset, machine::seek_from::start).error == 0;
    if (written) {
        machine::DosResult w = machine::dos_write(handle, reset_marker, reset_marker_length);
        written = w.error == 0 && w.value == reset_marker_length;
    }
    // The close is the file's commit: it comes right after the write, so a
    // disk that reports its fault only then asks its one question here.
    uint8_t undone = written ? 0 : undone::reset_marker;
    if (machine::dos_close(handle) != 0 && written) undone = undone::reset_marker | undone::marker_not_kept;
    if (undone != 0 && made) machine::dos_delete(settings_file_name);
    return undone;
}
