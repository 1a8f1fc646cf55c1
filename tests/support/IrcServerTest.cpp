#include "tests/support/IrcServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/HybridServer.h"
#include "tests/support/InspircdServer.h"

namespace confab::test {
namespace {

using namespace std::chrono_literals;

// A server whose first ports are another running server's, as when a port handed out as
// free is taken before the server binds it.
class FirstPortTaken final : public InspircdServer {
public:
    explicit FirstPortTaken(std::uint16_t taken) : taken_(taken) {}

private:
    void choosePorts() override {
        InspircdServer::choosePorts();
        if (attempts_++ == 0) {
            port_ = taken_;
        }
    }
    std::uint16_t taken_;
    int attempts_ = 0;
};

// InspIRCd runs on without a port it could not bind, and the server that holds the port
// answers in its place: that one is not taken for the server's own.
TEST(IrcServerTest, APortTakenBeforeTheServerBindsItIsNotMistakenForItsOwn) {
    InspircdServer& other = InspircdServer::Shared();
    ASSERT_TRUE(other.running()) << other.lastError();
    FirstPortTaken server(other.port());
    ASSERT_TRUE(server.start()) << server.lastError();
    EXPECT_NE(server.port(), other.port());
    EXPECT_EQ(IrcServer::ListenerOn(server.port(), server.pid()), IrcServer::Listener::Process);
    EXPECT_EQ(IrcServer::ListenerOn(other.port(), server.pid()), IrcServer::Listener::Other);
    EXPECT_EQ(IrcServer::ListenerOn(other.port(), other.pid()), IrcServer::Listener::Process);
    server.stop();
    EXPECT_EQ(IrcServer::ListenerOn(server.port(), ::getpid()), IrcServer::Listener::None);
}

class EveryServer : public ::testing::TestWithParam<ServerKind> {};

TEST_P(EveryServer, SharedServerRegistersClientsThatTalkToEachOther) {
    IrcServer& server = IrcServer::Shared(GetParam());
    // Shared() does not report a failed start itself, so this is where it comes to light.
    ASSERT_TRUE(server.running()) << server.lastError();
    EXPECT_EQ(server.kind(), GetParam());
    RawIrcClient a, b;
    ASSERT_TRUE(a.connect(server.host(), server.port()));
    ASSERT_TRUE(a.registerAs("alpha"));
    ASSERT_TRUE(b.connect(server.host(), server.port()));
    ASSERT_TRUE(b.registerAs("beta"));
    a.sendLine("JOIN #both");
    // 366 ends the list of names sent after a JOIN. Waiting for it on both sides makes sure that
    // both are in the channel before the message is sent.
    ASSERT_TRUE(a.waitFor(" 366 "));
    b.sendLine("JOIN #both");
    ASSERT_TRUE(b.waitFor(" 366 "));
    b.sendLine("PRIVMSG #both :hello there");
    EXPECT_TRUE(a.waitFor("PRIVMSG #both :hello there"));
}

TEST_P(EveryServer, StopsByPidAndCleansItsFolder) {
    std::string dir;
    pid_t pid = -1;
    std::uint16_t port = 0;
    {
        std::unique_ptr<IrcServer> server = IrcServer::Make(GetParam());
        ASSERT_TRUE(server->start()) << server->lastError();
        dir = server->directory();
        pid = server->pid();
        port = server->port();
        // The server is ours, a child of this process, and a client sees it at once.
        EXPECT_EQ(::getpgid(pid), pid);
        RawIrcClient c;
        ASSERT_TRUE(c.connect(server->host(), port));
        ASSERT_TRUE(c.registerAs("leaver"));
        server->stop();
        EXPECT_FALSE(server->running());
        // No line is expected to contain this text, so the wait ends when the server closes the
        // connection or after 5 s. closedByPeer() tells the two apart.
        EXPECT_TRUE(c.waitFor("\xff never", 5s) == std::nullopt && c.closedByPeer());
    }
    // The server object went out of scope above, and its destructor removed the folder.
    EXPECT_FALSE(std::filesystem::exists(dir));
    // Signal 0 only asks whether the process exists. It is gone entirely, not a zombie, because
    // stop() has reaped it.
    EXPECT_NE(::kill(pid, 0), 0);
    RawIrcClient late;
    EXPECT_FALSE(late.connect("127.0.0.1", port, 500ms));
}

// Killed as in a crash, the server comes back where it was: same port, a new process.
TEST_P(EveryServer, ComesBackOnItsPortAfterAKill) {
    std::unique_ptr<IrcServer> server = IrcServer::Make(GetParam());
    ASSERT_TRUE(server->start()) << server->lastError();
    const std::uint16_t port = server->port();
    const pid_t first = server->pid();
    server->kill();
    RawIrcClient during;
    EXPECT_FALSE(during.connect(server->host(), port, 500ms));
    ASSERT_TRUE(server->restart()) << server->lastError();
    EXPECT_EQ(server->port(), port);
    EXPECT_NE(server->pid(), first);
    RawIrcClient after;
    ASSERT_TRUE(after.connect(server->host(), port));
    EXPECT_TRUE(after.registerAs("returner"));
}

// Gone, or a zombie waiting for whoever adopted it.
bool Ended(pid_t pid) {
    // A process that is gone has no such file, so the text stays empty. For a zombie it looks like
    // "123 (ngircd) Z 1 ...". The search runs from the right because the name in brackets may
    // itself contain a bracket.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.compare(close, 3, ") Z") == 0);
}

// The child starts the server, sends its pid and folder through the pipe and exits at once. The
// server is then a grandchild that this process cannot wait for, so its end is read from /proc.
TEST_P(EveryServer, EndsWithTheProcessThatStartedIt) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto server = IrcServer::Make(GetParam());
        // -1 is sent on failure too, so that the parent's read returns and the check on the pid
        // fails there.
        pid_t pid = server->start() ? server->pid() : -1;
        std::string dir = server->directory();
        (void)!::write(fds[1], &pid, sizeof pid);
        (void)!::write(fds[1], dir.c_str(), dir.size() + 1);
        ::_exit(0);  // no destructors, as a crash would end it
    }
    ::close(fds[1]);
    pid_t server = -1;
    // Blocks until the child's start() is over. With the write end closed here, a child that dies
    // early gives end of file instead of a wait without end.
    ASSERT_EQ(::read(fds[0], &server, sizeof server), ssize_t(sizeof server));
    std::string dir;
    char c = 0;
    // The folder follows the pid, ended by a zero byte.
    while (::read(fds[0], &c, 1) == 1 && c != '\0') {
        dir += c;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(server, 0);
    // The kernel sends the signal when the child exits, but the server's end can take a moment to
    // show.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!Ended(server) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(Ended(server)) << "server " << server << " outlived its test binary";
    // What the child's destructors would have cleaned.
    if (dir.starts_with(std::filesystem::temp_directory_path().string())) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

TEST(HybridServerTest, LookupsOfClientsStayOnThisMachineAndEndAtOnce) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "hybrid's own resolver needs root";
    }
    HybridServer server;
    ASSERT_TRUE(server.start()) << server.lastError();
    ASSERT_TRUE(server.resolver().running());
    RawIrcClient c;
    ASSERT_TRUE(c.connect(server.host(), server.port()));
    // Sent by hand because registerAs() reads on to the welcome and would drop the notice that is
    // looked for below.
    c.sendLine("NICK asker");
    c.sendLine("USER t 0 * :t");
    // Without an answer hybrid would wait for its resolver to give up, 12 s.
    EXPECT_TRUE(c.waitFor("Couldn't look up your hostname", 3s));
    EXPECT_TRUE(c.waitFor(" 001 ", 3s));
    EXPECT_GE(server.resolver().answered(), 1);
    // The resolver file is the server's alone: it has a mount namespace of its own, and
    // this process still reads the machine's file.
    std::string ns = "/proc/" + std::to_string(server.pid()) + "/ns/mnt";
    EXPECT_NE(std::filesystem::read_symlink(ns),
              std::filesystem::read_symlink("/proc/self/ns/mnt"));
    // Had the bind mount spread out of the server's namespace, the resolver's address would be
    // found in this file.
    std::ifstream in("/etc/resolv.conf");
    std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(own.find(server.resolver().address()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryServer, ::testing::ValuesIn(kAllServerKinds),
                         [](const ::testing::TestParamInfo<ServerKind>& p) {
                             return std::string(KindName(p.param));
                         });

}  // namespace
}  // namespace confab::test
