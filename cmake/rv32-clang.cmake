# Cross build of the 8086 DOS programs: clang compiles the core and the DOS
# machine for RV32IM, ld.lld links the image behind the interpreter's place
# (platform/dos8086/image.ld), llvm-objcopy makes it a flat image, and nasm
# assembles the interpreter under "cpu 8086" with the image as its data
# into the .COM program (dos8086_programs/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR riscv32)

find_program(TAV_RV32_CXX NAMES clang++ clang++-14 REQUIRED)
find_program(TAV_RV32_CC NAMES clang clang-14 REQUIRED)
set(CMAKE_CXX_COMPILER ${TAV_RV32_CXX})
set(CMAKE_ASM_COMPILER ${TAV_RV32_CC})
find_program(CMAKE_LINKER NAMES ld.lld ld.lld-14 REQUIRED)
find_program(CMAKE_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
find_program(TAV_NASM NAMES nasm REQUIRED)

# The flags, one per line with their reasons, are kept in cmake/rv32-flags.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/rv32-flags TAV_RV32_FLAG_LINES)
set(TAV_RV32_FLAGS)
foreach(line ${TAV_RV32_FLAG_LINES})
  string(REGEX REPLACE "#.*" "" flag "${line}")
  string(STRIP "${flag}" flag)
  if(flag)
    list(APPEND TAV_RV32_FLAGS ${flag})
  endif()
endforeach()
string(JOIN " " TAV_RV32_FLAGS_TEXT ${TAV_RV32_FLAGS})
set(CMAKE_CXX_FLAGS_INIT "${TAV_RV32_FLAGS_TEXT}")
set(CMAKE_ASM_FLAGS_INIT "--target=riscv32-unknown-elf -march=rv32im -mabi=ilp32 -mno-relax")
# Release flags would add -O2/-O3 behind -Os.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "")

# No compiler test programs: they would need a hosted runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_LINK_EXECUTABLE
  "${CMAKE_LINKER} -nostdlib <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
