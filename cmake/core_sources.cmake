# The core: everything the three programs share, for every machine. It
# speaks to the machine only through platform/machine.h; each build links
# exactly one machine beneath it. Included by the native build and by the
# DOS build, with TAV_TOP set to the top of the source tree.
set(TAV_CORE_DIRS core/common core/tavcolor core/tavrokey core/tavfresh)
set(TAV_CORE_SOURCES)
set(TAV_CORE_HEADERS ${TAV_TOP}/platform/machine.h)
foreach(dir ${TAV_CORE_DIRS})
  file(GLOB sources CONFIGURE_DEPENDS ${TAV_TOP}/${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${TAV_TOP}/${dir}/*.h)
  list(APPEND TAV_CORE_SOURCES ${sources})
  list(APPEND TAV_CORE_HEADERS ${headers})
endforeach()
