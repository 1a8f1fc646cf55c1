/*
 * Checks the log of conversations on disk and the wording of its lines. Most tests make a
 * temporary folder, point a ChatLog at it, name a server with SetServer and then write, after
 * which the files under folder/server/conversation are read back. Naming the server comes before
 * the first Write because it chooses the folder and also lets a failure be told anew. The
 * remaining tests call the static helpers that turn names into file names and events into text,
 * with no disk involved.
 */
#include "chatpr/ChatLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/text/Cp949.h"

namespace chatpr {
namespace {

// Owns a new directory under the system's temporary one and removes it with its contents at the
// end of the test. Declare it before the ChatLog that writes there, so that the log is destroyed
// first.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "confab-chatlog-XXXXXX");
        // mkdtemp writes the chosen name over the X's in place, which is why the string must be
        // writable. On failure path_ stays empty.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload reports instead of throwing, as an exception out of a destructor
        // would end the program.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary, so that line ends are compared as written. A file that cannot be opened reads as empty.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: 2026 and 3 are stored as 126 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // A negative value lets mktime find out whether summer time applies on that day; 0 would shift
    // the hour in zones where it does.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// A name becomes a single path component: separators, control characters, "%", "~" and a leading
// dot are written as "%" and two hex digits. Later dots stay, so "../../etc" gives
// "%2E.%2F..%2Fetc". The empty name becomes a bare "%", which no other name can give, since a real
// "%" turns into "%25".
TEST(ChatLog, SafeNamesStayInTheirFolder) {
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"#비밀방", "#비밀방"},
        {"김철수", "김철수"},
        {"#my_room", "#my_room"},
        {".", "%2E"},
        {"..", "%2E."},
        {"../../etc", "%2E.%2F..%2Fetc"},
        {"#../x", "#..%2Fx"},
        {".hidden", "%2Ehidden"},
        {"a.b", "a.b"},
        {"a/b\\c", "a%2Fb%5Cc"},
        {"50%", "50%25"},
        {"a~b", "a%7Eb"},
        {"tab\there\x7f", "tab%09here%7F"},
        {"", "%"},
        {"127.0.0.1:6667", "127.0.0.1:6667"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatLog::SafeName(c.name), c.safe);
    }
}

TEST(ChatLog, LongNamesAreCutAtACharacterAndNeverShareAFile) {
    const std::string hangul = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) {
            s += "가";
        }
        return s;
    }();
    // Pairs that agree in their first hundreds of bytes, and Hangul behind one, two and three
    // letters so that a cut at a fixed byte falls at each place within a 3-byte character. The
    // names around 180 bytes grow by escaping: 178 letters and "%41" make 183 bytes.
    const std::vector<std::string> names = {
        std::string(300, 'a'),
        std::string(300, 'a') + "b",
        std::string(299, 'a') + "/",
        "x" + hangul,
        "xx" + hangul,
        "xxx" + hangul,
        std::string(178, 'a') + "%",
        std::string(179, 'a') + "%",
        std::string(178, 'a') + "%41",
        std::string(180, 'a') + "~0000000000000000",
    };
    std::set<std::string> seen;
    for (const auto& name : names) {
        SCOPED_TRACE(name.substr(0, 8) + "... " + std::to_string(name.size()));
        std::string safe = ChatLog::SafeName(name);
        EXPECT_LE(safe.size(), 200u);
        // None of the names holds a "?", so one in the converted text stands for bytes that are no
        // whole character.
        EXPECT_EQ(text::Utf8ToCp949(safe).find('?'), std::string::npos) << "cut inside a character";
        EXPECT_EQ(safe.find('/'), std::string::npos);
        // insert reports false when an earlier name already gave this result, which would put two
        // conversations in one file.
        EXPECT_TRUE(seen.insert(safe).second) << safe;
    }
}

TEST(ChatLog, EachLineBeginsWithItsTimeInTheFileOfItsDay) {
    Folder folder;
    auto now = LocalTime(2026, 3, 1, 23, 59, 58);
    // The clock captures now by reference, so assigning to it later moves the log to the next day
    // without waiting.
    ChatLog log(folder.path(), [&] { return now; });
    log.SetServer("irc.example.org");
    log.Write("#a", "<x> 하나\n<x> 둘");
    now = LocalTime(2026, 3, 2, 0, 0, 3);
    log.Write("#a", "<x> 셋");
    const auto room = folder.path() / "irc.example.org" / "#a";
    // Both lines of one Write get the time, not just the first.
    EXPECT_EQ(Read(room / "2026-03-01.log"), "23:59:58 <x> 하나\n23:59:58 <x> 둘\n");
    EXPECT_EQ(Read(room / "2026-03-02.log"), "00:00:03 <x> 셋\n");
    // Only the user reads conversations.
    struct stat st {};
    ASSERT_EQ(::stat((room / "2026-03-02.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(room.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// More conversations than files kept open: every line still lands, in its own file.
TEST(ChatLog, ManyConversationsEachKeepTheirLines) {
    Folder folder;
    ChatLog log(folder.path());
    log.SetServer("s");
    // The second round comes back to each conversation after 49 others, by when its file may have
    // been closed; it must be added to and not begun again.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 50; ++i) {
            log.Write("n" + std::to_string(i), "line " + std::to_string(round));
        }
    }
    for (int i = 0; i < 50; ++i) {
        std::string text;
        // Reads whatever files the conversation has, since the real clock is used and midnight may
        // fall between the rounds.
        for (const auto& e :
             std::filesystem::directory_iterator(folder.path() / "s" / ("n" + std::to_string(i)))) {
            text += Read(e.path());
        }
        EXPECT_NE(text.find("line 0\n"), std::string::npos) << i;
        EXPECT_NE(text.find("line 1\n"), std::string::npos) << i;
    }
}

TEST(ChatLog, AFolderThatCannotBeWrittenIsToldOnceUntilTheServerChanges) {
    Folder folder;
    // A plain file where the server's folder should be makes creating the folder fail, whatever
    // rights the test runs with.
    std::ofstream(folder.path() / "s") << "in the way";
    ChatLog log(folder.path());
    log.SetServer("s");
    log.Write("#a", "one");
    log.Write("#a", "two");
    auto failure = log.TakeFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(text::Cp949ToUtf8(*failure).find((folder.path() / "s").string()), std::string::npos)
        << text::Cp949ToUtf8(*failure);
    // Two writes failed, but there is one report, and taking it uses it up.
    EXPECT_FALSE(log.TakeFailure());
    log.SetServer("t");
    log.Write("#a", "three");
    EXPECT_FALSE(log.TakeFailure());
    // The first entry of the directory is the one file written there.
    EXPECT_NE(Read(*std::filesystem::directory_iterator(folder.path() / "t" / "#a")).find("three"),
              std::string::npos);
}

// A log built without a path takes every call and does nothing, so callers need not ask whether
// logging is on.
TEST(ChatLog, NothingIsWrittenWithoutAFolder) {
    ChatLog log;
    log.SetServer("s");
    log.Write("#a", "one");
    EXPECT_FALSE(log.enabled());
    EXPECT_FALSE(log.TakeFailure());
}

// A known colour word at the front is dropped while an unknown one such as "/bold" stays. Each
// line of a chat text gets the speaker's name again, and a line break in a topic becomes a blank.
// An empty reason picks the shorter sentence; a single blank counts as a reason.
TEST(ChatLog, LinesReadAsTheHistoryShowsThem) {
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {ChatLog::Said(KO("김철수"), KO("/red 안녕")), "<김철수> 안녕"},
        {ChatLog::Said("x", "/bold hi"), "<x> /bold hi"},
        {ChatLog::Said("x", "a\r\nb"), "<x> a\n<x> b"},
        {ChatLog::Acted("x", "/blue waves"), "* x waves"},
        {ChatLog::Kicked("x", ""), "'x'님은 추방당했습니다."},
        {ChatLog::Kicked("x", " "), "'x'님은 ' '와 같은 사유로 추방당했습니다."},
        {ChatLog::Renamed("a", "b"), "'a'님이 'b'(으)로 대화명을 변경했습니다."},
        {ChatLog::TopicChanged("a\nb"), "대화방 주제가 'a b'로 변경되었습니다."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.line, c.expected);
    }
}

// The usual port depends on TLS: 6697 is left out with it and named without it.
TEST(ChatLog, TheServersFolderNamesItsPortUnlessItIsTheUsualOne) {
    EXPECT_EQ(ChatLog::ServerName("irc.example.org", 6667, false), "irc.example.org");
    EXPECT_EQ(ChatLog::ServerName("irc.example.org", 6697, true), "irc.example.org");
    EXPECT_EQ(ChatLog::ServerName("127.0.0.1", 6697, false), "127.0.0.1:6697");
    EXPECT_EQ(ChatLog::ServerName("::1", 16667, false), "::1:16667");
}

}  // namespace
}  // namespace chatpr
