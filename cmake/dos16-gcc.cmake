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

set(TAV_DOS_FLAGS
  "-m16"                            # real-mode code
  "-march=i386"                     # the oldest processor we target
  "-Os"                             # small: a .COM program lives in 64 KiB
  "-ffreestanding"                  # no hosted library
  "-fno-exceptions"                 # no unwinding runtime
  "-fno-rtti"                       # no type information runtime
  "-nostdlib"                       # nothing linked behind our back
  "-fno-pic"                        # Debian's g++ makes PIE by default
  "-fno-pie"
  "-fno-asynchronous-unwind-tables" # no .eh_frame
  "-fno-threadsafe-statics"         # one thread, no guard calls
  "-fno-stack-protector"            # no canary runtime
  "-mno-80387"                      # no coprocessor needed: float operations
                                    # call the integer-only runtime
  "-ffunction-sections"             # one section per function: the map
  "-fdata-sections"                 # shows each, the linker drops unused ones
)
string(JOIN " " TAV_DOS_FLAGS_TEXT ${TAV_DOS_FLAGS})
set(CMAKE_CXX_FLAGS_INIT "${TAV_DOS_FLAGS_TEXT}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
# Release flags would add -O2/-O3 behind -Os.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "")

# No compiler test programs: they would need a hosted runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Executables are linked by ld itself with the .COM linker script; the
# script and the map are set per program (see dos/CMakeLists.txt).
set(CMAKE_CXX_LINK_EXECUTABLE
  "${CMAKE_LINKER} -m elf_i386 --no-dynamic-linker -nostdlib <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
