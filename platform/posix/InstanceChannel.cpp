// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/InstanceChannel.h"

#include "platform/SingleInstance.h"
#include "platform/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// Every request begins with this line, so that anything else that happens
// to connect is told apart from a start of the program.
const std::string kRequestHeader = "TW14 OPEN\n";
const char* const kSocketName = "handoff";

using TClock = std::chrono::steady_clock;

class TDescriptor {
public:
    explicit TDescriptor(int handle) : FHandle(handle) {}
    ~TDescriptor() {
        if (FHandle >= 0) ::close(FHandle);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FHandle; }
    int Release() { return std::exchange(FHandle, -1); }

private:
    int FHandle;
};

// The private folder of the socket; empty when there is no runtime folder.
std::string ChannelFolder(const std::string& name) {
    const std::string runtime = InstanceRuntimeFolder();
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

// The folder opened without following a link, when it is this user's own
// and nobody else may enter it.
int OpenPrivateFolder(const std::string& folder) {
    TDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (handle.Get() < 0 || ::fstat(handle.Get(), &info) != 0) return -1;
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) return -1;
    return handle.Release();
}

// The socket's address through the opened folder: short whatever the
// folder's path, and always the folder that was checked.
sockaddr_un SocketAddress(int folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + kSocketName;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool PeerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int RemainingMs(TClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads until the peer's end of sending, the size limit or the deadline.
std::optional<std::string> ReadRequest(int socket, int timeoutMs) {
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    const size_t limit = kRequestHeader.size() + kMaxInstanceRequest;
    std::string bytes;
    for (;;) {
        pollfd waiting{socket, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[1024];
        const ssize_t count = ::read(socket, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(count));
        if (bytes.size() > limit) return std::nullopt;
    }
    if (bytes.compare(0, kRequestHeader.size(), kRequestHeader) != 0) return std::nullopt;
    return bytes.substr(kRequestHeader.size());
}

bool WriteAll(int socket, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::send(socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

TInstanceListener::TInstanceListener(const std::string& name) {
    const std::string folderPath = ChannelFolder(name);
    if (folderPath.empty()) return;
    try {
        EnsurePrivateFolder(folderPath);
    } catch (const std::exception&) {
        return;
    }
    const TDescriptor folder(OpenPrivateFolder(folderPath));
    if (folder.Get() < 0) return;
    TDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.Get() < 0) return;
    ::unlinkat(folder.Get(), kSocketName, 0);  // left by an instance that was killed
    const sockaddr_un address = SocketAddress(folder.Get());
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    if (::listen(socket.Get(), 8) != 0) return;
    FHandle = socket.Release();
}

TInstanceListener::~TInstanceListener() {
    if (FHandle >= 0) ::close(FHandle);
}

std::optional<std::string> TInstanceListener::Receive(int timeoutMs) {
    if (FHandle < 0) return std::nullopt;
    const TDescriptor peer(::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.Get() < 0 || !PeerIsThisUser(peer.Get())) return std::nullopt;
    return ReadRequest(peer.Get(), timeoutMs);
}

bool SendToInstance(const std::string& name, const std::string& request, int timeoutMs) {
    if (request.size() > kMaxInstanceRequest) return false;
    const std::string folderPath = ChannelFolder(name);
    if (folderPath.empty()) return false;
    const TDescriptor folder(OpenPrivateFolder(folderPath));
    if (folder.Get() < 0) return false;
    const TDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0) return false;
    // Bounds the connect and every send: a listener that does not accept or
    // read cannot keep this process from ending.
    const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const sockaddr_un address = SocketAddress(folder.Get());
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    if (!PeerIsThisUser(socket.Get())) return false;
    return WriteAll(socket.Get(), kRequestHeader + request) && ::shutdown(socket.Get(), SHUT_WR) == 0;
}
