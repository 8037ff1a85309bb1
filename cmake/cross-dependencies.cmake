# The header-only and source-only dependencies of a cross build, taken from the host's Debian
# packages without the host's package configurations (which would add the host's own include
# folder and its libraries to a Windows build).
#
#   CLI11, nlohmann_json: their headers alone, staged in the build folder.
#   GTest: built from the sources that libgtest-dev ships.

set(_staged ${CMAKE_BINARY_DIR}/cross-headers)
set(_configs ${CMAKE_BINARY_DIR}/cross-packages)
file(MAKE_DIRECTORY ${_staged} ${_configs})
foreach(_folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${_folder})
    message(FATAL_ERROR "/usr/include/${_folder} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${_folder} ${_staged}/${_folder} SYMBOLIC)
endforeach()

# A configuration per package that find_package() in the project finds first.
foreach(_package CLI11 nlohmann_json)
  set(_target ${_package}::${_package})
  file(WRITE ${_configs}/${_package}/${_package}Config.cmake
       "if(NOT TARGET ${_target})\n"
       "  add_library(${_target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_staged})\n"
       "endif()\n")
  file(WRITE ${_configs}/${_package}/${_package}ConfigVersion.cmake
       "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION 3.99)\n")
  set(${_package}_DIR ${_configs}/${_package} CACHE PATH "" FORCE)
endforeach()

if(ORVINTA_BUILD_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "/usr/src/googletest is missing: run scripts/install-deps")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # The win32 thread model's runtime has no std::mutex, which GoogleTest's Notification
  # needs: a Win32 one takes its place.
  target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
  target_compile_options(gtest PUBLIC
                         -include ${PROJECT_SOURCE_DIR}/tests/support/gtest_notification.h)
  target_sources(gtest PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/gtest_notification.cc)
  target_include_directories(gtest PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(_library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${_library})
      add_library(GTest::${_library} ALIAS ${_library})
    endif()
  endforeach()
  set(GTest_FOUND TRUE)
  file(WRITE ${_configs}/GTest/GTestConfig.cmake "")
  set(GTest_DIR ${_configs}/GTest CACHE PATH "" FORCE)
endif()
