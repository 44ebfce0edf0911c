// A seam for the host's own tests: a call between the examination of a
// settings file's entry and its opening (or, for a delete, its removal),
// where another program could swap the entry or a directory above it. Null, and so never called, outside those tests.
#pragma once

namespace host {

extern void (*between_examine_and_open)(const char* name);

}  // namespace host
