# 64-bit Windows: the same sources, built to run the tests under wine64 on a
# machine that runs no 32-bit code.
set(KD_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
