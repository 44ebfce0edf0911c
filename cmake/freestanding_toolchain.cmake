# What the two DOS toolchains (dos16-gcc.cmake, rv32-clang.cmake) set
# alike. tav_freestanding_toolchain(FLAGS_FILE): the C++ and assembler
# flags from a flags file (one per line, "#" comments), nothing added by
# the build types, no hosted test programs, libraries and headers only from
# the target's root.
macro(tav_freestanding_toolchain flags_file)
  file(STRINGS ${flags_file} tav_flag_lines)
  set(tav_flags)
  foreach(line ${tav_flag_lines})
    string(REGEX REPLACE "#.*" "" flag "${line}")
    string(STRIP "${flag}" flag)
    if(flag)
      list(APPEND tav_flags ${flag})
    endif()
  endforeach()
  string(JOIN " " CMAKE_CXX_FLAGS_INIT ${tav_flags})
  # The assembler sources (.S) go through the same compiler driver with the
  # same flags: it takes the processor's (-m16 -march=i386, --target
  # -march -mabi -mno-relax) and only preprocesses and assembles, so the
  # language and code flags have nothing to act on there.
  set(CMAKE_ASM_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
  # The flags file is the one place of the flags: a tree configured before
  # an edit of it takes the edit at its next build, not only a new tree.
  set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS_INIT}" CACHE STRING "from ${flags_file}" FORCE)
  set(CMAKE_ASM_FLAGS "${CMAKE_ASM_FLAGS_INIT}" CACHE STRING "from ${flags_file}" FORCE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${flags_file})
  # Release flags would add -O2/-O3 behind -Os.
  set(CMAKE_CXX_FLAGS_RELEASE_INIT "")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "")
  set(CMAKE_CXX_FLAGS_DEBUG_INIT "")
  set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "")
  # No compiler test programs: they would need a hosted runtime.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
endmacro()
