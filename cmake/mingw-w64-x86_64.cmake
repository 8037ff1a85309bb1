# Cross build for 64-bit Windows (Vista or later: no 64-bit XP is in use) with Debian's
# MinGW-w64; programs and tests run under the wine64 loader.
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVINTA_MINGW_TARGET x86_64-w64-mingw32)
set(ORVINTA_WINDOWS_VERSION 5.2)  # the oldest 64-bit Windows, XP x64 / Server 2003
set(ORVINTA_WINE wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
