// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/AlsaProbe.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using TErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using TSetErrorHandler = int (*)(TErrorHandler handler);
using TErrorText = const char* (*)(int error);

// libasound's calls, from the copy SDL loads. The library is kept loaded
// for the rest of the run, so that SDL unloading it leaves no handler behind
// that points nowhere.
struct TAlsaLibrary {
    TSetErrorHandler SetErrorHandler = nullptr;
    TErrorText ErrorText = nullptr;
};

const TAlsaLibrary& Alsa() {
    static const TAlsaLibrary library = [] {
        TAlsaLibrary found;
        void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return found;
        found.SetErrorHandler = reinterpret_cast<TSetErrorHandler>(::dlsym(handle, "snd_lib_error_set_handler"));
        found.ErrorText = reinterpret_cast<TErrorText>(::dlsym(handle, "snd_strerror"));
        if (found.ErrorText == nullptr) found.SetErrorHandler = nullptr;
        return found;
    }();
    return library;
}

// Messages may come from SDL's threads as well as from the caller's.
struct THeldMessages {
    std::mutex Lock;
    std::vector<std::string> Lines;
    bool Discarded = false;
};

THeldMessages& Held() {
    static THeldMessages held;
    return held;
}

// As libasound's own handler words a message.
void HoldMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = "ALSA lib " + std::string(file ? file : "") + ":" + std::to_string(line) + ":(" +
                          (function ? function : "") + ") " + text;
    if (error != 0) message += std::string(": ") + Alsa().ErrorText(error);
    THeldMessages& held = Held();
    std::lock_guard guard(held.Lock);
    if (!held.Discarded) held.Lines.push_back(message + "\n");
}

}  // namespace

TAlsaProbe::TAlsaProbe() {
    if (Alsa().SetErrorHandler == nullptr) return;
    {
        std::lock_guard guard(Held().Lock);
        Held().Lines.clear();
        Held().Discarded = false;
    }
    Alsa().SetErrorHandler(&HoldMessage);
}

TAlsaProbe::~TAlsaProbe() {
    if (Alsa().SetErrorHandler == nullptr) return;
    Alsa().SetErrorHandler(nullptr);
    THeldMessages& held = Held();
    std::lock_guard guard(held.Lock);
    for (const std::string& line : held.Lines) std::fputs(line.c_str(), stderr);
    held.Lines.clear();
}

void TAlsaProbe::Discard() {
    std::lock_guard guard(Held().Lock);
    Held().Lines.clear();
    Held().Discarded = true;
}
