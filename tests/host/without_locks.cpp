// The settings file's locks left out, for bin/tavcolor_without_locks:
// linked before the machine's library, these take the place of
// platform/host/file_locks.cpp, so that the bench can set the time of a
// scripted --set beside the same program with its locks.
#include "platform/host/file_locks.h"

namespace host {

bool lock_file(OpenFile&) {
    return true;
}

void unlock_files() {}

}  // namespace host
