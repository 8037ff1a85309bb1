# Cross build for 32-bit Windows, from Windows XP on, with Debian's MinGW-w64; programs and
# tests run under Wine's 32-bit loader (wine32).
#
#   cmake -S . -B build-windows-32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORVINTA_MINGW_TARGET i686-w64-mingw32)
set(ORVINTA_WINDOWS_VERSION 5.1)  # Windows XP
set(ORVINTA_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
