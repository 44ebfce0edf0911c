// A path walked one entry at a time with descriptors: each directory is
// opened from the one before it without following a link, and a link met
// on the way is read from the descriptor that holds it and followed only
// where the rule of the shared sticky directory allows. What the walk
// checked is then what is opened: another program that swaps a directory
// for a link meanwhile changes nothing of where the file is found.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/native/notes.h"

namespace host {

struct WalkedPath {
    int folder = -1;    // the directory that holds the last entry (O_PATH); -1 when the walk failed
    std::string entry;  // the last entry's name in it: no link, where the last link was followed
    int error = 0;      // why the walk failed: ENOENT (a directory missing), ENOTDIR, ELOOP, EACCES
    native::FileProblem problem = native::FileProblem::none;  // planted_link, where a link was not followed
    // Where a followed last entry exists: what it is (no link), as the
    // walk examined it, for the caller to open and compare.
    bool examined = false;
    struct stat stat {};
};

// Walks `path` to its last entry. `follow_last`: a link there is followed
// as the directories' are; otherwise the walk ends on the link itself.
// The caller closes `folder`.
WalkedPath walk_path(const std::string& path, bool follow_last);

// Whether the directory `folder` is sticky and everyone may write to it
// (/tmp): any user may have put an entry there.
bool shared_sticky(int folder);

}  // namespace host
