# 32-bit Windows, the system's own target: the modules that ship.
set(KD_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
