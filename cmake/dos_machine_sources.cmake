# The DOS machine both DOS builds share, beneath the core: DOS's services,
# the BIOS's and the video's, the memory copies, the floats on integers,
# and the DOS face (start and undone work). Each build adds its processor's
# own pieces before these, in front of the same list. Included by
# builds/dos/ and builds/dos8086/, with TAV_TOP set to the top of the source
# tree.
set(TAV_DOS_MACHINE_SOURCES
  ${TAV_TOP}/platform/dos/dos_services.cpp
  ${TAV_TOP}/platform/dos/bios_services.cpp
  ${TAV_TOP}/platform/dos/mouse.cpp
  ${TAV_TOP}/platform/dos/move_and_compare.cpp
  ${TAV_TOP}/platform/dos/float_calls.cpp
  ${TAV_TOP}/platform/dos/soft_float.cpp
  ${TAV_TOP}/faces/dos/start.cpp
  ${TAV_TOP}/faces/dos/undone.cpp)
