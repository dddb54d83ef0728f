# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows build: the core with the Windows side of the platform layer,
# the command-line tool and their tests, cross-built with MinGW-w64 by
# `make windows` and run under wine by `make test-windows`. The windows (Qt)
# and the sound library stay on Linux for now.

# The tests and the programs they start run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/scripts/wine-run.sh)

add_library(tarnwick_core STATIC ${TARNWICK_CORE_SOURCES} ${TARNWICK_WINDOWS_SOURCES})
target_include_directories(tarnwick_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tarnwick_core PUBLIC
  TARNWICK_VERSION="${PROJECT_VERSION}" UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(tarnwick_core PUBLIC advapi32 shell32)

add_library(tarnwick_audio STATIC ${TARNWICK_AUDIO_SOURCES})
target_link_libraries(tarnwick_audio PUBLIC tarnwick_core)

add_library(tarnwick_cli_commands STATIC ${TARNWICK_CLI_SOURCES} ${TARNWICK_RENDER_UNAVAILABLE_SOURCES})
target_link_libraries(tarnwick_cli_commands PUBLIC tarnwick_core tarnwick_audio)
add_executable(tarnwick-cli cli/main.cpp)
target_link_libraries(tarnwick-cli PRIVATE tarnwick_cli_commands)

# The Windows registry's own test keys come with the fixtures here.
add_library(tarnwick_fixtures STATIC ${TARNWICK_FIXTURE_SOURCES} tests/fixtures/TestRegistryKey.cpp)
target_link_libraries(tarnwick_fixtures PUBLIC tarnwick_core)
# The setup program that the tests start: it records the arguments it gets.
add_executable(record-arguments tests/fixtures/RecordArguments.cpp)
target_link_libraries(record-arguments PRIVATE shell32)
add_dependencies(tarnwick_fixtures record-arguments)
target_compile_definitions(tarnwick_fixtures PRIVATE TARNWICK_RECORDER_PROGRAM="$<TARGET_FILE:record-arguments>")
target_include_directories(tarnwick_fixtures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# Debian ships GoogleTest as source; it is built here with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(tarnwick_tests ${TARNWICK_PORTABLE_TEST_SOURCES} tests/TestCliProgram.cpp)
target_link_libraries(tarnwick_tests PRIVATE tarnwick_fixtures tarnwick_cli_commands tarnwick_audio gmock_main)
target_compile_definitions(tarnwick_tests PRIVATE TARNWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Each test program is one ctest test, run by wine (the emulator that
# scripts/wine-run.sh gives): a wine start per test case would take minutes.
enable_testing()
add_dependencies(tarnwick_tests tarnwick-cli)
add_test(NAME core COMMAND tarnwick_tests)
