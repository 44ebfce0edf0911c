// What the machine's other services need of its standard handles.
#pragma once

namespace host {

// Writes out a carriage return held back to see whether a line feed
// follows it: before a child program or the program's end writes after it.
void flush_stdout();

}  // namespace host
