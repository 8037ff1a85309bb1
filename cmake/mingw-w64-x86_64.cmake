# Cross build for 64-bit Windows (Vista or later) with Debian's MinGW-w64 (posix threads);
# programs and tests run under the wine64 loader.
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Programs carry the C++ runtime and threads inside them: nothing to ship beside an .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries and packages from the MinGW sysroot only: the host's would be Linux builds.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise offer the host's Hyperscan; the sysroot has none, so the plain
# searcher serves.
set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs start under Wine, quietly, in a Wine prefix of the build's own
# (scripts/test-windows prepares it); tests are listed when ctest runs, so building needs no
# Wine at all.
find_program(ORVINTA_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ORVINTA_WINE64 wine64)
set(ORVINTA_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix of the tests")
if(ORVINTA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${ORVINTA_WINEPREFIX}
      ${ORVINTA_WINE64})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
