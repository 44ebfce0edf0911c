# Cross build for real-mode DOS with the host's own GNU tools: g++ -m16
# emits 16-bit code (with operand-size prefixes for its 32-bit registers),
# GNU ld places it at 100h with our linker script, and objcopy turns the
# result into a flat .COM image.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

find_program(TAV_DOS_CXX NAMES g++ REQUIRED)
find_program(TAV_DOS_CC NAMES gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${TAV_DOS_CXX})
set(CMAKE_ASM_COMPILER ${TAV_DOS_CC})
find_program(CMAKE_LINKER NAMES ld.bfd ld REQUIRED)
find_program(CMAKE_OBJCOPY NAMES objcopy REQUIRED)

# The flags of the compiler and the assembler, one per line with their
# reasons, are kept in cmake/dos16-flags, which the native build's
# freestanding check of the core reads too.
include(${CMAKE_CURRENT_LIST_DIR}/freestanding_toolchain.cmake)
tav_freestanding_toolchain(${CMAKE_CURRENT_LIST_DIR}/dos16-flags)

# Executables are linked by ld itself with the .COM linker script; the
# script and the map are set per program (see builds/dos/CMakeLists.txt).
set(CMAKE_CXX_LINK_EXECUTABLE
  "${CMAKE_LINKER} -m elf_i386 --no-dynamic-linker -nostdlib <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")
