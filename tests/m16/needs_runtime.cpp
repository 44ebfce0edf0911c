// Deliberately needs a runtime helper (64-bit division) that the DOS build
// does not supply: the 16-bit core check must reject it.
#include <stdint.h>
uint64_t divide(uint64_t a, uint64_t b) { return a / b; }
