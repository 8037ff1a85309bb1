# What both Windows cross builds share (cmake/mingw-w64-i686.cmake, cmake/mingw-w64-x86_64.cmake
# set ORVINTA_MINGW_TARGET, ORVINTA_WINDOWS_VERSION and ORVINTA_WINE, then include this).
#
# The compilers are Debian's MinGW-w64 with the win32 thread model: the posix one's runtime
# (winpthreads) imports GetTickCount64, which stops Windows XP's loader; the programs' own
# threads are platform/threads.h.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ORVINTA_MINGW_TARGET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${ORVINTA_MINGW_TARGET}-g++-win32)
set(CMAKE_RC_COMPILER ${ORVINTA_MINGW_TARGET}-windres)

# Programs carry the C++ runtime inside them: nothing to ship beside an .exe. The oldest
# Windows each build is for is written into the PE header (operating system and subsystem
# version), not left to the toolchain's default.
string(REPLACE "." ";" _version "${ORVINTA_WINDOWS_VERSION}")
list(GET _version 0 _major)
list(GET _version 1 _minor)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--major-os-version,${_major},--minor-os-version,${_minor},--major-subsystem-version,${_major},--minor-subsystem-version,${_minor}")

# Libraries and packages from the MinGW sysroot only: the host's would be Linux builds.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVINTA_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise offer the host's Hyperscan; the sysroot has none, so the plain
# searcher serves.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ORVINTA_MINGW_TARGET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs start under Wine, quietly, in a Wine prefix of the build's own
# (scripts/test-windows prepares it); tests are listed when ctest runs, so building needs no
# Wine at all. Where the loader cannot run (Wine's 32-bit one on a kernel without IA-32
# emulation), or ORVINTA_WINE_TESTS is OFF (scripts/test-windows where 32-bit programs would
# only run through a user-mode emulator), the test programs are built but not listed:
# tests/CMakeLists.txt.
option(ORVINTA_WINE_TESTS "List the tests for ctest, to run under Wine" ON)
find_program(ORVINTA_WINE_LOADER ${ORVINTA_WINE} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ORVINTA_WINE_LOADER ${ORVINTA_WINE})
set(ORVINTA_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix of the tests")
if(ORVINTA_WINE_LOADER AND ORVINTA_WINE_TESTS)
  execute_process(COMMAND ${ORVINTA_WINE_LOADER} --version RESULT_VARIABLE _wine_runs
                  OUTPUT_QUIET ERROR_QUIET)
  if(_wine_runs STREQUAL "0")
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${ORVINTA_WINEPREFIX}
        ${ORVINTA_WINE_LOADER})
  endif()
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
