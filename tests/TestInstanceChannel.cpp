// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "platform/InstanceChannel.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the listener and SendToInstance against each other over a Unix socket in a private runtime
// folder. XDG_RUNTIME_DIR points at a folder made for the test, so a real instance is not
// disturbed. Proper requests go through SendToInstance, while Connect opens a raw socket for those
// it would not send. The members depend on their order: the folder comes first, then the variable
// that names it, and they are undone in reverse.
class InstanceChannel : public ::testing::Test {
protected:
    TTestFolder FRuntime;
    TScopedEnvironment FRuntimeDir{"XDG_RUNTIME_DIR", FRuntime.Path().c_str()};
    const std::string FSocket = FRuntime / "TW14/handoff";

    // A peer that writes raw bytes and keeps its end open.
    int Connect() const {
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and one byte is left free, so the path stays NUL-ended.
        std::strncpy(address.sun_path, FSocket.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << FSocket;
        return peer;
    }
};

TEST_F(InstanceChannel, CarriesAPathOrNothingFromASecondStart) {
    TInstanceListener listener("TW14");
    ASSERT_TRUE(listener.Listening());
    EXPECT_FALSE(listener.Receive().has_value());  // nobody waits
    // The path holds a line feed of its own, so only the one after the request's header may count
    // as a separator.
    const std::string path = "/home/u/My Mods/\xC3\xA4 \"x\"\n.umod";
    ASSERT_TRUE(SendToInstance("TW14", path));
    // Sender and listener share one thread: the request waits in the socket until Receive is
    // called.
    EXPECT_EQ(listener.Receive(), path);
    ASSERT_TRUE(SendToInstance("TW14", ""));
    // An empty path is still a delivery, unlike the missing value when nobody sent anything.
    EXPECT_EQ(listener.Receive(), "");
    EXPECT_EQ(fs::status(FRuntime / "TW14").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(InstanceChannel, NobodyListeningIsNoDelivery) {
    EXPECT_FALSE(SendToInstance("TW14", "/a.umod"));
    { TInstanceListener gone("TW14"); }  // a socket left behind by an instance that ended
    EXPECT_FALSE(SendToInstance("TW14", "/a.umod"));
    TInstanceListener next("TW14");  // the next instance takes the place over
    ASSERT_TRUE(next.Listening());
    EXPECT_TRUE(SendToInstance("TW14", "/a.umod"));
    EXPECT_EQ(next.Receive(), "/a.umod");
}

TEST_F(InstanceChannel, DropsMalformedOversizedAndStuckRequests) {
    TInstanceListener listener("TW14");
    ASSERT_TRUE(listener.Listening());
    const auto sendRaw = [&](const std::string& bytes, bool finish) {
        const int peer = Connect();
        EXPECT_EQ(::write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Ends the request for the reader while the descriptor stays open, so the test can close
        // it later.
        if (finish) ::shutdown(peer, SHUT_WR);
        return peer;
    };
    const int noHeader = sendRaw("/etc/passwd", true);
    EXPECT_FALSE(listener.Receive().has_value());
    // One byte over the limit, behind a valid header, so the size is the one thing wrong.
    const int oversized = sendRaw("TW14 OPEN\n" + std::string(kMaxInstanceRequest + 1, 'a'), true);
    EXPECT_FALSE(listener.Receive().has_value());
    const int stuck = sendRaw("TW14 OPEN\n/a.umod", false);  // never ends its request
    // A peer that stays silent with its end open must not hold the listener for good.
    EXPECT_FALSE(listener.Receive(100).has_value());
    EXPECT_FALSE(SendToInstance("TW14", std::string(kMaxInstanceRequest + 1, 'a')));
    for (int peer : {noHeader, oversized, stuck}) ::close(peer);
    ASSERT_TRUE(SendToInstance("TW14", "/b.umod"));  // still listening
    EXPECT_EQ(listener.Receive(), "/b.umod");
}

TEST_F(InstanceChannel, NeitherSideTrustsAFolderOthersMayEnter) {
    fs::create_directory(FRuntime / "TW14");
    fs::permissions(FRuntime / "TW14", fs::perms::all);
    TInstanceListener listener("TW14");
    ASSERT_TRUE(listener.Listening());
    // The listener narrows an existing folder to its owner; the sender, finding it open again
    // below, refuses to use it.
    EXPECT_EQ(fs::status(FRuntime / "TW14").permissions() & fs::perms::all, fs::perms::owner_all);
    fs::permissions(FRuntime / "TW14", fs::perms::all);
    EXPECT_FALSE(SendToInstance("TW14", "/a.umod"));
}

TEST_F(InstanceChannel, ALinkInPlaceOfTheFolderIsNotFollowed) {
    TTestFolder elsewhere;
    fs::create_directory_symlink(elsewhere.Path(), FRuntime / "TW14");
    const TInstanceListener listener("TW14");
    EXPECT_FALSE(listener.Listening());
    // Nothing was created through the link, not even the socket.
    EXPECT_EQ(TreeListing(elsewhere.Path()), "");
}

TEST_F(InstanceChannel, TakesNoRequestFromAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TInstanceListener listener("TW14");
    ASSERT_TRUE(listener.Listening());
    // Opened up only so that the other user's process can reach the socket.
    fs::permissions(FRuntime.Path(), fs::perms::all);
    // Passing through a folder needs its execute permission, and on Linux connecting needs write
    // permission on the socket.
    fs::permissions(FRuntime / "TW14", fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(FSocket, fs::perms::all);
    const pid_t other = ::fork();
    // The child leaves by _exit so that it does not run the fixture's destructors, which would
    // remove the folder under the parent. Its exit codes tell the failed step; 3 is a refused
    // connection and skips the test.
    if (other == 0) {
        if (::setuid(65534) != 0) ::_exit(2);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, FSocket.c_str(), sizeof address.sun_path - 1);
        if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        // Valid in form, so the sender's user is the one reason left to drop it.
        const std::string request = "TW14 OPEN\n/tmp/evil.umod";
        if (::write(peer, request.data(), request.size()) != static_cast<ssize_t>(request.size())) ::_exit(4);
        ::shutdown(peer, SHUT_WR);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "this system keeps the other user from the socket altogether";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(listener.Receive().has_value());
}

}  // namespace
