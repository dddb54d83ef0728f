# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The sources of each library, named once for the Linux, Windows and fuzzing
# builds. Paths are relative to the project's root; the fuzzing build, a
# project of its own, puts the root in front.

# The core: archive reader, platform layer and all logic. No Qt here, so the
# command-line tool and the tests can use it alone.
set(TARNWICK_CORE_SOURCES
  platform/Exception.cpp
  platform/TextCodec.cpp
  platform/Paths.cpp
  platform/FolderNames.cpp
  platform/FolderHandle.cpp
  platform/Streams.cpp
  platform/AtomicFile.cpp
  platform/FileTransaction.cpp
  platform/TempFolder.cpp
  platform/ProfileFile.cpp
  platform/Conversions.cpp
  platform/ProgramFolder.cpp
  platform/Registry.cpp
  platform/SteamLibraries.cpp
  platform/WinePrefix.cpp
  platform/WebAddress.cpp
  umod/ut_umods.cpp
  umod/mEntryNames.cpp
  umod/mExtract.cpp
  umod/mInstallLog.cpp
  umod/mChecksum.cpp
  umod/mTargetFolders.cpp
  browser/mTree.cpp
  browser/mBrowserState.cpp
  install/mSetup.cpp
  install/mGames.cpp
  install/mProducts.cpp
  install/mNativeInstall.cpp
  install/mNativeTexts.cpp
  install/mIniLines.cpp
  install/mArchiveIntegrity.cpp
  app/mProgramContext.cpp
  app/mLanguage.cpp
  app/mFunctions.cpp
  app/mWindowPlacement.cpp
  controls/IconFile.cpp
  controls/BitmapFile.cpp
  controls/IniTokens.cpp
  controls/FileVersionSupport.cpp
  viewers/mPreviewText.cpp
  viewers/mInfoRows.cpp
)

# The core's calls to the operating system, one list per system.
set(TARNWICK_POSIX_SOURCES
  platform/posix/ProgramArguments.cpp
  platform/posix/FileSystemPath.cpp
  platform/posix/SettingsFolders.cpp
  platform/posix/Paths.cpp
  platform/posix/FolderHandle.cpp
  platform/posix/Streams.cpp
  platform/posix/AtomicFile.cpp
  platform/posix/FileTransaction.cpp
  platform/posix/TempFolder.cpp
  platform/posix/Clock.cpp
  platform/posix/FileInfo.cpp
  platform/posix/ReadOnlyFile.cpp
  platform/posix/SingleInstance.cpp
  platform/posix/ProgramStarter.cpp
  platform/posix/StringCompare.cpp
  platform/posix/UnicodeCase.cpp
  platform/posix/ProgramFolder.cpp
  platform/posix/WinePrefix.cpp
  platform/posix/LockedFile.cpp
  platform/posix/LinkTarget.cpp
  platform/posix/ShellEntry.cpp
  platform/posix/InstanceChannel.cpp
)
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
  platform/windows/ReadOnlyFile.cpp
  platform/windows/LockedFile.cpp
  platform/windows/LinkTarget.cpp
)

# The audio engine and its playlist: plain C++ that talks to the sound
# library through its interface only.
set(TARNWICK_AUDIO_SOURCES
  audio/AudioEngine.cpp
  audio/AudioObject.cpp
  audio/PlayListClass.cpp
)

# The sound library: decoders, mixer and outputs (Linux only for now).
set(TARNWICK_SOUND_SOURCES
  audio/MediaInput.cpp
  audio/SampledSource.cpp
  audio/FileSource.cpp
  audio/MpegSource.cpp
  audio/ModuleSource.cpp
  audio/AddressSource.cpp
  audio/Equalizer.cpp
  audio/MixerChannel.cpp
  audio/Mixer.cpp
  audio/AlsaProbe.cpp
  audio/SdlOutput.cpp
  audio/OfflineOutput.cpp
  audio/SoundSystem.cpp
  audio/SystemSoundLibrary.cpp
  audio/WavFile.cpp
)

# Internet streams: the transfer, the radio protocol and the decoders that
# read a stream which cannot seek, with the MPEG decoder's set-up and the
# resampler that files share.
set(TARNWICK_NETSTREAM_SOURCES
  audio/IcyProtocol.cpp
  audio/ByteQueue.cpp
  audio/FrameRing.cpp
  audio/Resampler.cpp
  audio/MpegDecoder.cpp
  audio/StreamDecoder.cpp
  audio/NetworkStream.cpp
)

# The command-line tool's commands; music is rendered where the sound
# library is built, and refused with a message where it is not.
set(TARNWICK_CLI_SOURCES cli/mCli.cpp cli/mJson.cpp)
set(TARNWICK_RENDER_SOURCES audio/mRender.cpp audio/mStreamTags.cpp)
set(TARNWICK_RENDER_UNAVAILABLE_SOURCES audio/mRenderUnavailable.cpp)

# The windows and controls (Qt).
set(TARNWICK_WINDOW_SOURCES
  controls/GPanel.cpp
  controls/FXLine.cpp
  controls/FXImageList.cpp
  controls/TextView.cpp
  controls/ElidedLabel.cpp
  controls/TextFit.cpp
  controls/CommandMenus.cpp
  app/mErrors.cpp
  app/mDialogs.cpp
  app/mGraphics.cpp
  app/mLanguageApply.cpp
  app/fSplash.cpp
  app/mStartup.cpp
  app/mInstanceHandoff.cpp
  app/mFileNames.cpp
  app/mScreenshot.cpp
  browser/fMain.cpp
  browser/BrowserViews.cpp
  browser/BrowserPanes.cpp
  browser/FileListModel.cpp
  install/fInstall.cpp
  install/fUninstall.cpp
  install/mNativeDialogs.cpp
  options/fOptions.cpp
  viewers/fPreview.cpp
  viewers/fUModInfo.cpp
  audio/fPlayer.cpp
  audio/mEngineTimers.cpp
)

# Archives and other files made in code, for the tests, the benchmark, the
# fuzzers' seeds and the bundled sample.
set(TARNWICK_FIXTURE_SOURCES
  tests/fixtures/UmodWriter.cpp
  tests/fixtures/FakeWine.cpp
  tests/fixtures/BmpWriter.cpp
  tests/fixtures/RecordingSoundLibrary.cpp
  tests/fixtures/PeWriter.cpp
)

# The tests of the core and the command-line tool that run on every system.
set(TARNWICK_PORTABLE_TEST_SOURCES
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
  tests/TestBrowserState.cpp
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
  tests/TestAtomicFile.cpp
  tests/TestTempFolder.cpp
  tests/TestNativeInstall.cpp
)
