// DOS has no place beside the screen: what a run left undone shows in its
// exit status alone.
#include "core/common/program.h"

void tell_undone(uint8_t) {}
