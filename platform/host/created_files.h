// The files this run made, for the delete of platform/machine.h: a run
// that fails removes what it made, and nothing else.
#pragma once

namespace host {

// Keeps the identity (device and inode) of the file just made behind `fd`.
void note_created(int fd);

}  // namespace host
