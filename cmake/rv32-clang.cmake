# Cross build of the 8086 DOS programs: clang compiles the core and the DOS
# machine for RV32IM, ld.lld links the image behind the interpreter's place
# (platform/dos8086/image.ld), llvm-objcopy makes it a flat image, and nasm
# assembles the interpreter under "cpu 8086" with the image as its data
# into the .COM program (builds/dos8086/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR riscv32)

find_program(TAV_RV32_CXX NAMES clang++ clang++-14 REQUIRED)
find_program(TAV_RV32_CC NAMES clang clang-14 REQUIRED)
set(CMAKE_CXX_COMPILER ${TAV_RV32_CXX})
set(CMAKE_ASM_COMPILER ${TAV_RV32_CC})
find_program(CMAKE_LINKER NAMES ld.lld ld.lld-14 REQUIRED)
find_program(CMAKE_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
find_program(TAV_NASM NAMES nasm REQUIRED)

# The flags of the compiler and the assembler, one per line with their
# reasons, are kept in cmake/rv32-flags.
include(${CMAKE_CURRENT_LIST_DIR}/freestanding_toolchain.cmake)
tav_freestanding_toolchain(${CMAKE_CURRENT_LIST_DIR}/rv32-flags)
set(CMAKE_CXX_LINK_EXECUTABLE
  "${CMAKE_LINKER} -nostdlib <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")
