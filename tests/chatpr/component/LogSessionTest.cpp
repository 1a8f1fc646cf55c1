// The conversation logs as the session writes them: what a room shows, and the whispers and
// notes with one user, line by line into their own files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "chatpr/EventTable.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/LinkedComponent.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using client::Link;
using Lines = std::vector<std::string>;

// A temporary folder that lives as long as one test, with readers for the logs written under it.
// The path stays empty when the folder cannot be made.
class LogFolder {
public:
    LogFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string rather
        // than a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "confab-log-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~LogFolder() {
        // With an error code the removal cannot throw, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

    // The lines of a conversation's folder, day by day, the time cut off each.
    Lines Read(const std::string& name) const {
        const std::filesystem::path dir = path_ / "127.0.0.1" / name;
        // A set sorts the paths, and names of the form year-month-day sort by date, so a test that
        // runs across midnight still reads its lines in order.
        std::set<std::filesystem::path> files;
        std::error_code ec;
        // With the error code a missing folder gives an empty loop, and the expectation below
        // reports it with its path.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            files.insert(entry.path());
        }
        EXPECT_FALSE(files.empty()) << dir;
        Lines lines;
        // Eight characters of time, one space, then the text: "12:34:56 <x> hi" gives "<x> hi".
        const std::regex timed(R"((\d\d:\d\d:\d\d) (.*))");
        for (const auto& file : files) {
            EXPECT_TRUE(
                std::regex_match(file.filename().string(), std::regex(R"(\d{4}-\d\d-\d\d\.log)")))
                << file;
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                EXPECT_TRUE(std::regex_match(line, m, timed)) << line;
                // A failed match leaves m empty, so a line without a time is kept whole and shows
                // up in the comparison too.
                lines.push_back(m.size() > 2 ? m[2].str() : line);
            }
        }
        return lines;
    }
    // Every file under the folder, relative to it.
    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_)) {
            if (e.is_regular_file()) {
                out.insert(std::filesystem::relative(e.path(), path_).parent_path().string());
            }
        }
        return out;
    }

private:
    std::filesystem::path path_;
};

std::string Act(const std::string& text) {
    // The literal is split after the control byte because a hex escape takes every hex digit that
    // follows, and the A and C of ACTION are hex digits.
    return "\x01"
           "ACTION " +
           text + "\x01";
}

TEST(LogLines, WhatARoomShowsIsWrittenToItsLog) {
    LogFolder folder;
    LinkedComponent comp;
    comp.control().settings().logFolder = folder.path();
    comp.LogIn();
    auto ch = comp.Enter("#a", "@x y");  // members already there come in no line
    DispatchDriver room(ch);
    // Two of these lines must leave no trace: taking operator status away from w, and the message
    // to #zz, a channel we are not in. The /red prefix is cut off, and y is logged as w after the
    // nickname change.
    comp.Feed({":z!u@h JOIN #a", ":x!u@h PRIVMSG #a :안녕", ":x!u@h PRIVMSG #a :/red 빨강",
               ":x!u@h PRIVMSG #a :" + Act("웃는다"), ":x!u@h NOTICE #a :/red 공지",
               ":y!u@h NICK w", ":x!u@h TOPIC #a :새 주제", ":x!u@h MODE #a +o w",
               ":x!u@h MODE #a -o w", ":x!u@h KICK #a w :도배", ":x!u@h KICK #a z",
               ":x!u@h PRIVMSG #zz :not ours", ":x!u@h QUIT :bye"});
    // One message with a line break becomes two log lines. The /blue prefix is dropped and /me
    // turns into an action line, the same form a peer's action takes.
    room.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                      Variant::Text(KO("/blue 안녕\r\n/me 간다")), Variant(), Variant());
    room.InvokeMethod(dispid::kLeaveChannel);
    comp.Feed(":me!tester@h PART #a");
    EXPECT_EQ(folder.Read("#a"), (Lines{
                                     "'me'님이 들어오셨습니다.",
                                     "'z'님이 들어오셨습니다.",
                                     "<x> 안녕",
                                     "<x> 빨강",
                                     "* x 웃는다",
                                     "-x- 공지",
                                     "'y'님이 'w'(으)로 대화명을 변경했습니다.",
                                     "대화방 주제가 '새 주제'로 변경되었습니다.",
                                     "'w'님이 새로운 방장이 되었습니다.",
                                     "'w'님은 '도배'와 같은 사유로 추방당했습니다.",
                                     "'z'님은 추방당했습니다.",
                                     "'x'님이 나가셨습니다.",
                                     "<me> 안녕",
                                     "* me 간다",
                                     "'me'님이 나가셨습니다.",
                                 }));
    // A single folder shows that the message for #zz did not open a log of its own.
    EXPECT_EQ(folder.Files(), (std::set<std::string>{"127.0.0.1/#a"}));
}

TEST(LogLines, WhispersAndNotesGoToTheConversationWithTheirUser) {
    LogFolder folder;
    LinkedComponent comp;
    comp.control().settings().logFolder = folder.path();
    comp.LogIn();
    auto ch = comp.Enter("#a", "@x 김철수");
    // The [1/2] and [2/2] marks of a divided note are cut off and each part is its own line, while
    // the [#a] mark of a whisper stays. The action comes from X in upper case and still belongs to
    // x.
    comp.Feed({":x!u@h PRIVMSG me :[#a] 비밀", ":x!u@h PRIVMSG me :[1/2] 첫째",
               ":x!u@h PRIVMSG me :[2/2] 둘째", ":X!u@h PRIVMSG me :" + Act("손을 흔든다"),
               ":김철수!u@h PRIVMSG me :안녕", ":x!u@h NOTICE me :알림",
               ":NickServ!s@h NOTICE me :identify"});
    // The recipient is given as "_x_", but the log folder is x, where our whisper follows the
    // lines x sent.
    DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                    Variant::Text(KO("답")), Variant::Text("_x_"), Variant());
    comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                               Variant::Text(KO("쪽지\r\n둘")), Variant::Text(KO("_김철수_")),
                               Variant());
    // The same user whatever case the server writes the nickname in.
    EXPECT_EQ(folder.Read("x"), (Lines{"<x> [#a] 비밀", "<x> 첫째", "<x> 둘째",
                                       "<X> * X 손을 흔든다", "-x- 알림", "<me> [#a] 답"}));
    // The folder name is in lower case, while the line keeps the nickname as the server spelled
    // it.
    EXPECT_EQ(folder.Read("nickserv"), (Lines{"-NickServ- identify"}));
    EXPECT_EQ(folder.Read("김철수"), (Lines{"<김철수> 안녕", "<me> 쪽지", "<me> 둘"}));
    EXPECT_EQ(folder.Files(), (std::set<std::string>{"127.0.0.1/#a", "127.0.0.1/x",
                                                     "127.0.0.1/김철수", "127.0.0.1/nickserv"}));
}

// A peer's control bytes go to disk in caret form, as the history shows them: a terminal
// that shows the log is driven by nobody.
TEST(LogLines, APeersControlBytesGoToTheLogInCaretForm) {
    LogFolder folder;
    LinkedComponent comp;
    comp.control().settings().logFolder = folder.path();
    comp.LogIn();
    comp.Enter("#a", "@x y");
    // Caret form is a ^ and the byte with bit 0x40 flipped: 0x1b becomes ^[, 0x07 becomes ^G and
    // 0x7f becomes ^?. The tab is the exception here and turns into a space. Message, action,
    // topic and kick reason are each tried, since each gets into the log in a sentence of its own.
    comp.Feed({":x!u@h PRIVMSG #a :esc\x1b]0;owned\x07 \x1b[31mred\x7f",
               ":x!u@h PRIVMSG #a :" + Act("\x1b[2J"), ":x!u@h TOPIC #a :\x1b[5mblink",
               ":x!u@h KICK #a y :\x1b[8m", ":x!u@h PRIVMSG me :tab\there\x1b"});
    EXPECT_EQ(folder.Read("#a"), (Lines{
                                     "'me'님이 들어오셨습니다.",
                                     "<x> esc^[]0;owned^G ^[[31mred^?",
                                     "* x ^[[2J",
                                     "대화방 주제가 '^[[5mblink'로 변경되었습니다.",
                                     "'y'님은 '^[[8m'와 같은 사유로 추방당했습니다.",
                                 }));
    EXPECT_EQ(folder.Read("x"), (Lines{"<x> tab here^["}));
}

// The log says what the room said: lines a lost connection never sent are named so after
// they were written as said, the loss and the return are lines of their own.
TEST(LogLines, ALostConnectionIsInTheLogWithWhatItDidNotSend) {
    LogFolder folder;
    LinkedComponent comp;
    comp.control().settings().logFolder = folder.path();
    comp.LogIn();
    auto ch = comp.Enter("#a", "@x");
    DispatchDriver room(ch);
    auto chat = [&](const std::string& text) {
        room.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text(text),
                          Variant(), Variant());
    };
    chat(KO("받은 줄"));
    // What is sent from here on is held by the script as unconfirmed. The line before it went
    // through normally, so it must not be reported later.
    comp.link().holding = true;
    chat(KO("간 줄"));
    comp.link().written = 1;  // out, never confirmed: it may have arrived
    // Two lines in one message, to show that each unsent line gets a report of its own.
    chat(KO("줄 1\r\n줄 2"));
    room.InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper, Variant::Text(KO("귓말")),
                      Variant::Text("_x_"), Variant());
    comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                               Variant::Text(KO("쪽지")), Variant::Text("_y_"), Variant());
    comp.Close(Link::Closed::Lost);
    // Holding ends before the second login, so the new connection is not treated as stuck like the
    // old one.
    comp.link().holding = false;
    comp.LogIn();
    // The test does not ask for the room again; the JOIN and the names list stand for the server's
    // side of the return. The log must then tell of a return after a loss, not of a fresh entry.
    comp.Feed({":irc.local 376 me :End of MOTD", ":me!tester@h JOIN #a",
               ":irc.local 353 me = #a :@x me", ":irc.local 366 me #a :End",
               ":x!u@h PRIVMSG #a :다시"});
    // Three fates show here: the confirmed line has no report, the one counted as written may have
    // arrived, and the two after it were never sent. The reports come before the line about the
    // loss.
    EXPECT_EQ(folder.Read("#a"),
              (Lines{
                  "'me'님이 들어오셨습니다.",
                  "<me> 받은 줄",
                  "<me> 간 줄",
                  "<me> 줄 1",
                  "<me> 줄 2",
                  "연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다: 간 줄",
                  "연결이 끊어져 보내지 못했습니다: 줄 1",
                  "연결이 끊어져 보내지 못했습니다: 줄 2",
                  "서버와의 연결이 끊어졌습니다.",
                  "서버와의 연결이 끊어졌다가 다시 들어왔습니다.",
                  "<x> 다시",
              }));
    // The unsent whisper is reported in the log with x and not in the room's, and the note below
    // in the log with y.
    EXPECT_EQ(folder.Read("x"),
              (Lines{"<me> [#a] 귓말", "연결이 끊어져 'x'님께 귓속말을 보내지 못했습니다: 귓말"}));
    EXPECT_EQ(folder.Read("y"),
              (Lines{"<me> 쪽지", "연결이 끊어져 'y'님께 쪽지를 보내지 못했습니다: 쪽지"}));
}

// Names are the server's to choose: none reaches outside the log folder or into another's
// file.
TEST(LogLines, NoNameLeavesTheLogFolder) {
    LogFolder folder;
    LinkedComponent comp;
    comp.control().settings().logFolder = folder.path();
    comp.LogIn();
    // Used unchanged as a path, this channel name would climb two levels above the server's
    // folder.
    comp.Enter("#../../x", "@y");
    comp.Feed(
        {":..!u@h PRIVMSG me :dots", ":.x!u@h PRIVMSG me :hidden", ":y!u@h PRIVMSG #../../x :up"});
    // Each slash becomes %2F, which leaves one harmless folder name. The dots can stay because
    // they do not begin the name.
    EXPECT_EQ(folder.Read("#..%2F..%2Fx"), (Lines{"'me'님이 들어오셨습니다.", "<y> up"}));
    // A dot at the beginning becomes %2E, so ".." turns into "%2E." and cannot mean the parent
    // folder. The line inside still shows the nickname as it came.
    EXPECT_EQ(folder.Read("%2E."), (Lines{"<..> dots"}));
    EXPECT_EQ(folder.Read("%2Ex"), (Lines{"<.x> hidden"}));
    EXPECT_EQ(folder.Files().size(), 3u);
}

TEST(LogLines, NothingIsWrittenWithoutAFolderAndAFolderThatFailsIsToldOnce) {
    {
        LogFolder folder;
        LinkedComponent comp;  // no folder set
        comp.LogIn();
        comp.Enter();
        comp.Feed(":x!u@h PRIVMSG #a :hi");
        EXPECT_TRUE(folder.Files().empty());
    }
    LogFolder folder;
    // A plain file cannot hold a subfolder, so writing a log below it fails for every user, root
    // included, without touching permissions.
    std::ofstream(folder.path() / "127.0.0.1") << "a file where the server's folder goes";
    LinkedComponent comp;
    comp.control().settings().logFolder = folder.path();
    comp.LogIn();
    comp.Enter();
    // Entering the room and both messages all give something to log, so there are several failed
    // writes behind the single error expected next.
    comp.Feed(Lines{":x!u@h PRIVMSG #a :one", ":x!u@h PRIVMSG #a :two"});
    auto errors = comp.rec().Of(event::kError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].IntAt(0), 3153);
    EXPECT_NE(text::Cp949ToUtf8(errors[0].TextAt(1)).find("대화 기록을 쓸 수 없습니다"),
              std::string::npos);
    EXPECT_EQ(comp.rec().Of(event::kMessage).size(), 2u) << "the chat goes on";
}

// On unless the user's settings say "logs = off"; in the user's data folder.
TEST(LogLines, LogsAreOnUnlessTheSettingsTurnThemOff) {
    LogFolder home;
    const char* data = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the same variable.
    const std::string before = data != nullptr ? data : "";
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    // An ofstream does not create folders, so the one for the settings file must be there first.
    std::filesystem::create_directories(home.path() / "confab");
    const struct {
        const char* conf;
        bool on;
    } cases[] = {{"", true}, {"logs = off\n", false}, {"logs = no\nlogs = on\n", true}};
    // An empty settings file leaves logging on, and so does "logs = no" followed by "logs = on".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conf);
        // The temporary stream truncates the old contents and closes at the end of the statement,
        // so the file is complete before the component below reads it.
        std::ofstream(home.path() / "confab" / "confab.conf") << c.conf;
        LinkedComponent comp;
        // No login happens here, so the folder is already settled when the control is built.
        // Logging turned off shows as an empty path.
        EXPECT_EQ(comp.control().settings().logFolder,
                  c.on ? home.path() / "data" / "confab" / "logs" : std::filesystem::path());
    }
    ::unsetenv("XDG_CONFIG_HOME");
    // The variable is put back for the tests that follow in the same process; one that was unset
    // or empty before is removed.
    if (before.empty()) {
        ::unsetenv("XDG_DATA_HOME");
    } else {
        ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    }
}

}  // namespace
}  // namespace chatpr::test
