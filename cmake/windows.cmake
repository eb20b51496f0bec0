# The Windows build (included by the top CMakeLists.txt when cross-building
# with cmake/toolchain-mingw-*.cmake). The deliverables are the same sources
# as on Linux, over the system's own Win32; the OS layer shrinks to the host
# extensions in their Windows form. The sync manager's libraries are the
# real product's on Windows: the conduit links against their import
# libraries, made from the published export lists.
#
# Every module uses the compiler's C++ run-time as a DLL (one per process, so
# that exceptions, allocations and type identities cross the modules as they
# do on Linux); the run-time's DLLs are copied beside the programs.
foreach(runtime libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
    file(COPY "${found}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
endforeach()

# The tests run under Wine (./run test-win32, cmake/wine_session.sh), which
# shows the Linux file system as drive Z:. Only the programs named here are
# built; those that need what Windows lacks here (a POSIX shell, GMime, ICU,
# SQLite) stay Linux-only.
option(KD_WINE_TESTS "Build the test programs that run under Wine" OFF)
if(KD_WINE_TESTS)
  set(KD_WINDOWS_TESTS ledra20_tests ledra20_export_tests platform_conformance_tests classlib_tests bakmov20_tests
      unlaunch_tests mevo20_tests)
  set(KD_TEST_PATH_PREFIX "Z:")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine_run.sh)
endif()

# GoogleTest from Debian's sources (package googletest), built for Windows
# with the rest (its own build names the GTest:: targets).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)
if(KD_WINE_TESTS)
  add_subdirectory(tests/support)
else()
  add_subdirectory(tests/support EXCLUDE_FROM_ALL)
endif()

enable_language(RC)

# Modules are named as Windows names them: Mevo20.dll, Ledra20.dll.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
add_subdirectory(platform)
add_subdirectory(peers/conmgr20)
add_subdirectory(peers/kvlog20)
add_subdirectory(mevo20)
add_subdirectory(ledra20)
add_subdirectory(unlaunch)
add_subdirectory(bakmov20)
add_subdirectory(tests/checks)
