# Packages of what `cmake --install` puts in place, made by `cpack` in a Release build: a
# Debian package (orvinta_<version>_amd64.deb) on Linux. Another platform adds its generator
# to CPACK_GENERATOR below; the settings that are not CPACK_DEBIAN_* serve every generator.
set(ORVINTA_MAINTAINER "Orvinta AntiVirus 2007 maintainers <maintainers@orvinta.example>"
    CACHE STRING "Who answers for the packages: the Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME orvinta)
set(CPACK_PACKAGE_VENDOR "Orvinta")
set(CPACK_PACKAGE_CONTACT "${ORVINTA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "malware scanner for a Windows XP installation")
# Debian shows each line of the long description as it stands: keep them under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Orvinta AntiVirus 2007 scans a Windows XP installation whose drives are\n"
  "folders on this computer: a Wine prefix, a mounted Windows partition, or any\n"
  "folder laid out like one. It checks the Windows system folders, folders known\n"
  "to be made by malware, script files and the files named by its signature\n"
  "database, and asks before deleting anything it finds.\n"
  "\n"
  "It comes as a window with a Russian user interface, orvinta, and as a console\n"
  "program for terminals and scripts, orvinta-scan.")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND CPACK_GENERATOR DEB)
endif()
# On Windows: a zip of the two programs (the console one and the window) and a short readme,
# made by every build (x86 for the 32-bit build, x64 for the 64-bit one); scripts/test-windows
# puts both builds in one zip.
if(WIN32)
  list(APPEND CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "orvinta-${PROJECT_VERSION}-windows-${ORVINTA_WINDOWS_ARCH}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
  add_custom_target(windows-zip ALL
    COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Packing ${CPACK_PACKAGE_FILE_NAME}.zip"
    VERBATIM)
  add_dependencies(windows-zip orvinta-scan orvinta)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVINTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Depends field comes from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
