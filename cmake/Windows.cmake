# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows build: the core with the Windows side of the platform layer,
# the command-line tool and their tests, cross-built with MinGW-w64 by
# `make windows` and run under wine by `make test-windows`. The windows (Qt)
# and the sound library stay on Linux for now.

# The tests and the programs they start run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/scripts/wine-run.sh)

set(TARNWICK_WINDOWS_SOURCES
  platform/windows/Win32.cpp
  platform/windows/ProgramArguments.cpp
  platform/windows/FileSystemPath.cpp
  platform/windows/SettingsFolders.cpp
  platform/windows/UnicodeCase.cpp
  platform/windows/SystemRegistry.cpp
  platform/windows/WinePrefix.cpp
  platform/windows/ProgramStarter.cpp
  platform/windows/StringCompare.cpp
  platform/windows/ProgramFolder.cpp
  platform/windows/ShellEntry.cpp
  platform/windows/Paths.cpp
  platform/windows/FolderHandle.cpp
  platform/windows/Streams.cpp
  platform/windows/AtomicFile.cpp
  platform/windows/FileTransaction.cpp
  platform/windows/TempFolder.cpp
  platform/windows/SingleInstance.cpp
  platform/windows/Clock.cpp
  platform/windows/FileInfo.cpp
  platform/windows/LockedFile.cpp
  platform/windows/LinkTarget.cpp
)
add_library(tarnwick_core STATIC ${TARNWICK_CORE_SOURCES} ${TARNWICK_WINDOWS_SOURCES})
target_include_directories(tarnwick_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tarnwick_core PUBLIC
  TARNWICK_VERSION="${PROJECT_VERSION}" UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(tarnwick_core PUBLIC advapi32 shell32)

add_library(tarnwick_audio STATIC
  audio/AudioEngine.cpp
  audio/AudioObject.cpp
  audio/PlayListClass.cpp
)
target_link_libraries(tarnwick_audio PUBLIC tarnwick_core)

add_library(tarnwick_cli_commands STATIC cli/mCli.cpp cli/mJson.cpp audio/mRenderUnavailable.cpp)
target_link_libraries(tarnwick_cli_commands PUBLIC tarnwick_core tarnwick_audio)
add_executable(tarnwick-cli cli/main.cpp)
target_link_libraries(tarnwick-cli PRIVATE tarnwick_cli_commands)

add_library(tarnwick_fixtures STATIC
  tests/fixtures/UmodWriter.cpp tests/fixtures/FakeWine.cpp tests/fixtures/BmpWriter.cpp
  tests/fixtures/RecordingSoundLibrary.cpp tests/fixtures/PeWriter.cpp tests/fixtures/TestRegistryKey.cpp)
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

add_executable(tarnwick_tests
  tests/TestHelpers.cpp
  tests/TestTextCodec.cpp
  tests/TestPaths.cpp
  tests/TestArchiveFormat.cpp
  tests/TestArchiveReader.cpp
  tests/TestExtraction.cpp
  tests/TestBulkExtraction.cpp
  tests/TestInstallLog.cpp
  tests/TestProfileFile.cpp
  tests/TestSettings.cpp
  tests/TestConversions.cpp
  tests/TestFileVersion.cpp
  tests/TestTree.cpp
  tests/TestBitmapFile.cpp
  tests/TestViewerText.cpp
  tests/TestAudioEngine.cpp
  tests/TestPlaylist.cpp
  tests/TestCli.cpp
  tests/TestRegistry.cpp
  tests/TestGames.cpp
  tests/TestSetupProgram.cpp
  tests/TestProducts.cpp
  tests/TestShellEntry.cpp
  tests/TestCliProgram.cpp
  tests/TestAtomicFile.cpp
  tests/TestTempFolder.cpp
  tests/TestNativeInstall.cpp
  tests/TestRegistry.cpp
  tests/TestGames.cpp
  tests/TestProducts.cpp
  tests/TestSetupProgram.cpp
)
target_link_libraries(tarnwick_tests PRIVATE tarnwick_fixtures tarnwick_cli_commands tarnwick_audio gmock_main)
target_compile_definitions(tarnwick_tests PRIVATE TARNWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Each test program is one ctest test, run by wine (the emulator that
# scripts/wine-run.sh gives): a wine start per test case would take minutes.
enable_testing()
add_dependencies(tarnwick_tests tarnwick-cli)
add_test(NAME core COMMAND tarnwick_tests)
