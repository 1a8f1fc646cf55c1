// The conversation logs as a user finds them: confab-host chats with an ordinary IRC client
// and is then killed; every line shown is on disk, in its room's file and in the file of the
// private conversation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"

namespace {

using confab::test::RawIrcClient;
using hosttest::HostProcess;
using hosttest::TempFolder;
using Lines = std::vector<std::string>;

// The lines of every day's file in a folder, the time checked and cut off.
Lines Read(const std::filesystem::path& dir) {
    // A directory is listed in no promised order; the set sorts the paths, so the lines come out
    // in the same order on each run.
    std::set<std::filesystem::path> files;
    std::error_code ec;
    // With an error code given, a missing folder throws nothing and reads as no lines, which the
    // caller's comparison then reports.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        files.insert(e.path());
    }
    Lines lines;
    const std::regex timed(R"(\d\d:\d\d:\d\d (.*))");
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(line, m, timed)) << line;
            // "12:34:56 <손님> hi" gives "<손님> hi". A line without a time has failed the check above
            // and is kept whole, so that it also shows in the comparison.
            lines.push_back(m.size() > 1 ? m[1].str() : line);
        }
    }
    return lines;
}

// Each test gets a server and a temporary folder of its own, so the logs found can only come from
// that test's host.
class LogsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::EnsureCoreApplication(); }
    void SetUp() override { ASSERT_TRUE(server.start()) << server.lastError(); }

    confab::test::InspircdServer server;
    TempFolder folder;
};

TEST_F(LogsTest, EveryLineShownIsOnDiskAfterTheHostIsKilled) {
    const std::string address = server.host() + ":" + std::to_string(server.port());
    HostProcess host(folder, address);
    // ASSERT_TRUE returns nothing and so cannot stand in a lambda with a result; the errors are
    // reported here and the caller's own ASSERT_TRUE ends the test.
    auto run = [&](const std::vector<std::string>& lines) {
        bool ok = host.Run(lines);
        EXPECT_TRUE(ok) << host.Errors();
        return ok;
    };
    // The answer to a dialog is queued before the call that opens it.
    ASSERT_TRUE(
        run({"dialog 120 type 121 \"기록이\" ok", "call Login", "wait OnConnectionState 4",
             "dialog 130 type 131 \"기록방\" ok", "call CreateChannel", "wait tab \"기록방\""}));
    RawIrcClient guest;
    ASSERT_TRUE(guest.connect(server.host(), server.port()));
    ASSERT_TRUE(guest.registerAs("손님"));
    guest.sendLine("JOIN #기록방");
    // 366 ends the list of names the server sends on a join, so from here on the guest is in the
    // room.
    ASSERT_TRUE(guest.waitFor(" 366 "));
    ASSERT_TRUE(run({"wait members \"손님\""}));
    guest.sendLine("PRIVMSG #기록방 :/red 안녕하세요");
    guest.sendLine(
        "PRIVMSG #기록방 :\x01"
        "ACTION 웃는다\x01");
    // The leading room name makes this a whisper, yet it is expected in the guest's file and not
    // in the room's.
    guest.sendLine("PRIVMSG 기록이 :[#기록방] 비밀이에요");
    ASSERT_TRUE(
        run({"wait history \"비밀이에요\"", "call SendMessage \"반가워요\"", "dialog 170 cancel"}));
    ASSERT_TRUE(guest.waitFor("반가워요"));
    guest.sendLine("PRIVMSG 기록이 :쪽지 한 장");
    ASSERT_TRUE(run({"wait dialog 170"}));
    // Both private lines came before this change, so their file keeps the old nickname.
    guest.sendLine("NICK 새손님");
    ASSERT_TRUE(run({"wait members \"새손님\""}));

    // A killed host gets no chance to write on its way out: what is read below was on disk
    // already.
    host.Kill();

    const auto logs = folder.path() / "data" / "confab" / "logs" / address;
    EXPECT_EQ(Read(logs / "#기록방"), (Lines{
                                          "'기록이'님이 들어오셨습니다.",
                                          "'손님'님이 들어오셨습니다.",
                                          "<손님> 안녕하세요",
                                          "* 손님 웃는다",
                                          "<기록이> 반가워요",
                                          "'손님'님이 '새손님'(으)로 대화명을 변경했습니다.",
                                      }));
    EXPECT_EQ(Read(logs / "손님"), (Lines{"<손님> [#기록방] 비밀이에요", "<손님> 쪽지 한 장"}));
}

TEST_F(LogsTest, NothingIsWrittenWithLogsOff) {
    std::filesystem::create_directories(folder.path() / "config" / "confab");
    // Written before the host starts, so that it is there to be read at startup.
    folder.Write("config/confab/confab.conf", "logs = off\n");
    HostProcess host(folder, server.host() + ":" + std::to_string(server.port()));
    ASSERT_TRUE(host.Run({"dialog 120 type 121 \"안남김\" ok", "call Login",
                          "wait OnConnectionState 4", "dialog 130 type 131 \"빈방\" ok",
                          "call CreateChannel", "wait tab \"빈방\"", "call SendMessage \"hi\""}))
        << host.Errors();
    host.Kill();
    // The room was entered and a line was said, both of which the test above finds logged; here
    // not even the folder may appear.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data" / "confab" / "logs"));
}

}  // namespace
