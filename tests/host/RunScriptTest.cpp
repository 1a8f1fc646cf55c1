// scripts/run.sh with the build as it is: the local IRC server it starts, shares and
// stops, and a port that something else holds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"

namespace {

using confab::test::RawIrcClient;
using hosttest::Finished;
using hosttest::HostProcess;
using hosttest::TempFolder;

// A listener on a free loopback port that is no IRC server: it takes connections and
// says nothing, or answers as a web server would.
class NotAnIrcServer {
public:
    explicit NotAnIrcServer(const char* answer) : m_answer(answer) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0 from the zero initialisation, so bind takes a free one. getsockname
        // then overwrites addr with the port really given, which is why m_port is read only after
        // it.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 8);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // With an empty answer no thread runs and nothing calls accept. The kernel still completes
        // connections into the listen backlog, so a client gets through and then waits for bytes
        // that never come.
        if (m_answer[0] != '\0') {
            m_thread = std::thread([this] { Serve(); });
        }
    }
    ~NotAnIrcServer() {
        // The flag goes first, so a Serve that is busy with a client leaves its loop afterwards;
        // the shutdown wakes one blocked in accept. The join has to happen before the members go,
        // since destroying a joinable std::thread ends the program.
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    int port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            // Blocks until a client comes. The destructor's shutdown makes it fail, and that
            // negative result is the way out of the wait.
            int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            char buf[512];
            // Waits for the client to send something before answering; what it sent does not
            // matter. MSG_NOSIGNAL below turns a client already gone into an error result, where
            // SIGPIPE would by default end the test process.
            [[maybe_unused]] ssize_t n = ::recv(c, buf, sizeof buf, 0);
            [[maybe_unused]] ssize_t w = ::send(c, m_answer, std::strlen(m_answer), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    // Only the pointer is kept, so the text has to outlive the object and its thread; string
    // literals do.
    const char* m_answer;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class RunScriptTest : public testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::EnsureCoreApplication(); }
    void TearDown() override {
        // A server the script left behind when a check failed.
        std::ifstream pidFile(ServerDir() + "/inspircd.pid");
        pid_t pid = 0;
        // A missing file, or one without a number, fails the extraction and nothing is killed. The
        // check above 0 matters because kill takes 0 as the caller's own process group.
        if (pidFile >> pid && pid > 0) {
            ::kill(pid, SIGKILL);
        }
    }

    std::string ServerDir() const { return (folder.path() / "ircd").string(); }
    // Runs made in one test with the same port also get the same server folder. TearDown looks for
    // the pid file there, so the folder given here and the one it reads must stay the same.
    QProcessEnvironment Environment(int port) const {
        QProcessEnvironment env = hosttest::HostEnvironment(folder);
        env.insert("CONFAB_RUN_NO_BUILD", "1");
        env.insert("CONFAB_BUILD_DIR", QString::fromStdString(hosttest::BuildDir()));
        env.insert("CONFAB_LOCAL_PORT", QString::number(port));
        env.insert("CONFAB_LOCAL_IRCD_DIR", QString::fromStdString(ServerDir()));
        return env;
    }
    // An open port is not enough: the client must also get through registration, tried only after
    // a successful connect. The process id keeps the name apart from that of another test process.
    static bool Answers(int port) {
        RawIrcClient c;
        return c.connect("127.0.0.1", static_cast<std::uint16_t>(port)) &&
               c.registerAs("check" + std::to_string(::getpid()));
    }

    TempFolder folder;
};

TEST_F(RunScriptTest, APortTakenByAnotherKindOfServerIsSaidAndNothingHangs) {
    struct Case {
        const char* name;
        const char* answer;
    };
    const std::vector<Case> cases = {{"a silent one", ""},
                                     {"a web server", "HTTP/1.1 400 Bad Request\r\n\r\n"}};
    const std::string script = folder.Write("script.txt", "echo started\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and declared before run, so the port stays taken until the
        // process object is gone.
        NotAnIrcServer other(c.answer);
        QProcess run;
        run.setProcessEnvironment(Environment(other.port()));
        QElapsedTimer clock;
        clock.start();
        run.start("bash", {QString::fromStdString(hosttest::RunScript()), "--script",
                           QString::fromStdString(script)});
        ASSERT_TRUE(run.waitForFinished(30000)) << "run.sh hangs";
        std::string err = run.readAllStandardError().toStdString();
        EXPECT_NE(run.exitCode(), 0);
        EXPECT_NE(err.find("127.0.0.1:" + std::to_string(other.port()) +
                           " is taken by something that is not an IRC server"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("CONFAB_LOCAL_PORT"), std::string::npos) << err;
        // The script's echo would have put this word on standard output, so its absence shows that
        // no script ran.
        EXPECT_EQ(run.readAllStandardOutput().toStdString().find("started"), std::string::npos);
    }
}

TEST_F(RunScriptTest, ASecondRunSharesTheServerAndTheLastOneStopsIt) {
    // Chosen once for both runs: the second can find the first one's server only on the same port.
    const int port = confab::test::IrcServer::FreePort();
    const std::vector<std::string> args = {hosttest::RunScript(), "--script", "-"};
    HostProcess first(Environment(port), "bash", args);
    // Waiting for the login here means the server is up and answering before the second run looks
    // for it.
    ASSERT_TRUE(
        first.Run({"dialog 120 type 121 \"첫째\" ok", "call Login", "wait OnConnectionState 4"}))
        << first.Errors();
    EXPECT_NE(
        first.Errors().find("started a local IRC server on 127.0.0.1:" + std::to_string(port)),
        std::string::npos)
        << first.Errors();
    EXPECT_EQ(first.Dump()["host"].toObject()["server"].toString().toStdString(),
              "127.0.0.1:" + std::to_string(port));

    // Logs in under another nickname, as both people are on the one server at the same time.
    HostProcess second(Environment(port), "bash", args);
    ASSERT_TRUE(
        second.Run({"dialog 120 type 121 \"둘째\" ok", "call Login", "wait OnConnectionState 4"}))
        << second.Errors();
    EXPECT_NE(second.Errors().find("using the IRC server on 127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << second.Errors();

    // The first run ends; the second still uses the server.
    Finished f = first.Finish();
    EXPECT_EQ(f.code, 0) << f.err;
    EXPECT_EQ(f.err.find("stopped the local IRC server"), std::string::npos) << f.err;
    // Has to be checked while the second run is still open, since its end takes the server down.
    EXPECT_TRUE(Answers(port));

    // The last one ends, and the server with it.
    f = second.Finish();
    EXPECT_EQ(f.code, 0) << f.err;
    EXPECT_NE(f.err.find("stopped the local IRC server"), std::string::npos) << f.err;
    RawIrcClient after;
    EXPECT_FALSE(after.connect("127.0.0.1", static_cast<std::uint16_t>(port)));
}

TEST_F(RunScriptTest, AServerSetForTheControlIsUsedAndNoLocalOneStarts) {
    confab::test::InspircdServer own;
    ASSERT_TRUE(own.start()) << own.lastError();
    const std::string address = own.host() + ":" + std::to_string(own.port());
    const int port = confab::test::IrcServer::FreePort();
    struct Case {
        const char* name;
        bool inFile;  // confab.conf's line, else CONFAB_SERVER
    };
    for (const Case& c : {Case{"CONFAB_SERVER", false}, Case{"confab.conf", true}}) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so the CONFAB_SERVER of the first is not set when the second
        // relies on the file alone.
        QProcessEnvironment env = Environment(port);
        if (c.inFile) {
            std::filesystem::create_directories(folder.path() / "config" / "confab");
            std::ofstream(folder.path() / "config" / "confab" / "confab.conf")
                << "server = " << address << "\n";
        } else {
            env.insert("CONFAB_SERVER", QString::fromStdString(address));
        }
        HostProcess run(env, "bash", {hosttest::RunScript(), "--script", "-"});
        ASSERT_TRUE(
            run.Run({"dialog 120 type 121 \"셋째\" ok", "call Login", "wait OnConnectionState 4"}))
            << run.Errors();
        EXPECT_EQ(run.Dump()["host"].toObject()["server"].toString().toStdString(), address);
        EXPECT_NE(run.Errors().find("using the server set for the control"), std::string::npos)
            << run.Errors();
        // Checked before Finish: a local server started by mistake would be stopped at the end of
        // the run and go unnoticed.
        RawIrcClient local;
        EXPECT_FALSE(local.connect("127.0.0.1", static_cast<std::uint16_t>(port)));
        EXPECT_EQ(run.Finish().code, 0);
        // The folder is shared by the cases, so the setting must not stay behind. Where no file
        // was written, remove just returns false.
        std::filesystem::remove(folder.path() / "config" / "confab" / "confab.conf");
    }
}

}  // namespace
