/* Offsets in the program segment prefix, the 256 bytes DOS puts before
   every .COM image, for both DOS builds. Plain #defines, so that the 386
   start code (an .S file) includes them too; the 8086 interpreter gets
   them through the nasm include its build generates from this file. */
#pragma once

#define PSP_MEMORY_END 0x02   /* word: the first segment beyond the program's block */
#define PSP_ENVIRONMENT 0x2C  /* word: the segment of the environment block, or 0 */
#define PSP_COMMAND_TAIL 0x80 /* byte: the tail's length; its characters and a CR behind */

#ifndef __ASSEMBLER__

#include <stdint.h>

namespace dos {

// The PSP's bytes from `offset` on, through a near pointer: DS is the
// PSP's segment in the 386 programs, and the RV32 image's addresses are
// offsets in that segment.
inline const volatile uint8_t* psp_bytes(uint16_t offset) {
    return reinterpret_cast<const volatile uint8_t*>(uintptr_t{offset});
}

}  // namespace dos

#endif
