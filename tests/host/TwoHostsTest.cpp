// Two confab-host processes, in script mode, with the real control and chat protocol
// component on a real InspIRCd: two people chatting, every step checked from the dumps
// of both sides.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"

namespace {

using hosttest::HostProcess;
using hosttest::RoomNamed;
using hosttest::S;
using hosttest::TempFolder;

std::vector<std::string> TabTexts(const QJsonObject& dump) {
    std::vector<std::string> tabs;
    for (const QJsonValue& t : dump["tabs"].toObject()["items"].toArray()) {
        tabs.push_back(S(t.toObject()["text"]));
    }
    return tabs;
}

// The history line holding the text, and the colour of the run that holds it.
struct Found {
    std::string line;
    std::string colour;
};
std::optional<Found> HistoryLine(const QJsonObject& room, const std::string& text) {
    for (const QJsonValue& l : room["history"].toArray()) {
        for (const QJsonValue& run : l.toObject()["runs"].toArray()) {
            if (S(run.toObject()["text"]).find(text) != std::string::npos) {
                return Found{S(l.toObject()["text"]), S(run.toObject()["colour"])};
            }
        }
    }
    return std::nullopt;
}

// nickname -> host icon, in the member list's order.
std::vector<std::pair<std::string, bool>> Members(const QJsonObject& room) {
    std::vector<std::pair<std::string, bool>> members;
    for (const QJsonValue& m : room["members"].toArray()) {
        members.emplace_back(S(m.toObject()["nickname"]), m.toObject()["host"].toBool());
    }
    return members;
}

bool Button(const QJsonObject& dump, const std::string& label) {
    return dump["host"].toObject()["buttons"].toObject()[QString::fromStdString(label)].toBool();
}

std::vector<std::string> Reads(const QJsonObject& dump) {
    std::vector<std::string> reads;
    for (const QJsonValue& r : dump["reads"].toArray()) {
        reads.push_back(std::to_string(r.toObject()["template"].toInt()) + "/" +
                        std::to_string(r.toObject()["id"].toInt()) + " " + S(r.toObject()["text"]));
    }
    return reads;
}

class TwoHostsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::EnsureCoreApplication(); }
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.lastError();
        address = server.host() + ":" + std::to_string(server.port());
    }

    confab::test::InspircdServer server;
    std::string address;
    TempFolder folder;  // one registry for both, as for one user on one machine
};

TEST_F(TwoHostsTest, TwoPeopleChatThroughTheirHosts) {
    HostProcess kim(folder, address, {"--user", "chulsoo"});
    HostProcess lee(folder, address, {"--user=younghee"});
    auto run = [](HostProcess& h, const std::vector<std::string>& lines) {
        bool ok = h.Run(lines);
        EXPECT_TRUE(ok) << h.Errors();
        return ok;
    };

    // Both log in under Hangul nicknames.
    ASSERT_TRUE(
        run(kim, {"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 4"}));
    ASSERT_TRUE(
        run(lee, {"dialog 120 type 121 \"이영희\" ok", "call Login", "wait OnConnectionState 4"}));
    QJsonObject d = lee.Dump();
    EXPECT_EQ(d["host"].toObject()["connection"].toInt(), 4);
    EXPECT_TRUE(d["enabled"].toBool());
    EXPECT_FALSE(Button(d, "로그인"));
    EXPECT_TRUE(Button(d, "들어가기"));
    EXPECT_FALSE(Button(d, "보내기"));
    ASSERT_FALSE(d["messageBoxes"].toArray().isEmpty());
    EXPECT_EQ(S(d["messageBoxes"].toArray()[0].toObject()["text"]), "서버에 로그인 되었습니다.");

    // Kim makes a private room with a topic and a password; he is its host.
    ASSERT_TRUE(run(kim, {"dialog 130 type 131 \"비밀방\" type 138 \"오늘의 주제\" click 134 "
                          "type 136 \"pw12\" ok",
                          "call CreateChannel", "wait tab \"비밀방\"", "wait OnTabSelChanged 2"}));
    d = kim.Dump();
    EXPECT_EQ(TabTexts(d), (std::vector<std::string>{"대화방 목록", "사용자 목록", "비밀방"}));
    EXPECT_EQ(d["tabs"].toObject()["selected"].toInt(), 2);
    EXPECT_EQ(Members(RoomNamed(d, "비밀방")),
              (std::vector<std::pair<std::string, bool>>{{"김철수", true}}));
    EXPECT_TRUE(Button(d, "대화방 설정"));
    EXPECT_TRUE(Button(d, "추방"));

    // Lee finds it in the room list as private and joins it with its password.
    ASSERT_TRUE(
        run(lee, {"button \"대화방 목록\"", "wait channels \"비밀방\"",
                  "dialog 190 type 191 \"pw12\" ok", "dblclick channels \"비밀방\"",
                  "wait tab \"비밀방\"", "wait OnTabSelChanged 3", "wait members \"김철수\""}));
    d = lee.Dump();
    EXPECT_EQ(Members(RoomNamed(d, "비밀방")),
              (std::vector<std::pair<std::string, bool>>{{"김철수", true}, {"이영희", false}}));
    EXPECT_FALSE(Button(d, "대화방 설정"));
    EXPECT_TRUE(Button(d, "보내기"));
    std::vector<std::string> dialogs;
    for (const QJsonValue& v : d["dialogs"].toArray()) {
        dialogs.push_back(std::to_string(v.toObject()["template"].toInt()));
    }
    EXPECT_EQ(dialogs, (std::vector<std::string>{"190"}));
    // The user ids beside the nicknames are the hosts' UserName.
    ASSERT_TRUE(run(lee, {"wait members \"chulsoo\""}));
    auto cells = RoomNamed(lee.Dump(), "비밀방")["members"].toArray()[0].toObject()["cells"];
    EXPECT_EQ(S(cells.toArray()[1]), "chulsoo");

    // Chat both ways with a colour prefix: Kim through the method, Lee through the page.
    ASSERT_TRUE(run(kim, {"wait members \"이영희\"", "call SendMessage \"/red 안녕하세요\""}));
    ASSERT_TRUE(run(lee, {"wait history \"안녕하세요\"", "input message \"/blue 반가워요\"",
                          "button \"보내기\""}));
    ASSERT_TRUE(run(kim, {"wait history \"반가워요\""}));
    d = lee.Dump();
    auto hello = HistoryLine(RoomNamed(d, "비밀방"), "안녕하세요");
    ASSERT_TRUE(hello);
    EXPECT_NE(hello->line.find("김철수"), std::string::npos) << hello->line;
    EXPECT_EQ(hello->line.find("/red"), std::string::npos) << hello->line;
    EXPECT_EQ(hello->colour, "#ff0000");
    EXPECT_EQ(S(d["host"].toObject()["message"]), "") << "the message line is emptied";
    d = kim.Dump();
    auto reply = HistoryLine(RoomNamed(d, "비밀방"), "반가워요");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->line.find("이영희"), std::string::npos) << reply->line;
    EXPECT_EQ(reply->colour, "#0000ff");

    // The room list shows the room as private, with its topic and its two members of four.
    ASSERT_TRUE(run(lee, {"tab 0", "wait channels \"오늘의 주제\""}));
    auto rows = lee.Dump()["lists"].toObject()["channels"].toObject()["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(S(rows[0].toArray()[0]), "비밀방");
    EXPECT_EQ(S(rows[0].toArray()[2]), "비공개");
    EXPECT_EQ(S(rows[0].toArray()[3]), "2/4");
    ASSERT_TRUE(run(lee, {"tab \"비밀방\""}));

    // A whisper from Kim to Lee, picked in the member list.
    ASSERT_TRUE(run(kim, {"click members \"이영희\"", "call SendWhisper \"비밀 이야기\""}));
    ASSERT_TRUE(run(lee, {"wait history \"비밀 이야기\""}));
    auto whisper = HistoryLine(RoomNamed(lee.Dump(), "비밀방"), "비밀 이야기");
    ASSERT_TRUE(whisper);
    EXPECT_NE(whisper->line.find("김철수"), std::string::npos) << whisper->line;
    EXPECT_EQ(whisper->colour, "#ff0000");

    // A note from Kim, picked in the user list, and Lee's reply.
    ASSERT_TRUE(run(lee, {"dialog 170 read 171 read 172 ok type 172 \"답장입니다\" ok"}));
    ASSERT_TRUE(
        run(kim, {"tab 1", "wait users \"이영희\"", "click users \"이영희\"",
                  "dialog 170 type 172 \"쪽지입니다\" ok", "dialog 170 read 171 read 172 cancel",
                  "button \"쪽지 보내기\"", "wait dialog 170", "wait dialog 170"}));
    ASSERT_TRUE(run(lee, {"wait dialog 170"}));
    EXPECT_EQ(Reads(lee.Dump()),
              (std::vector<std::string>{"170/171 김철수", "170/172 쪽지입니다"}));
    EXPECT_EQ(Reads(kim.Dump()),
              (std::vector<std::string>{"170/171 이영희", "170/172 답장입니다"}));

    // Kim opens a second room and invites Lee, who accepts.
    ASSERT_TRUE(run(lee, {"dialog 160 read 161 ok"}));
    ASSERT_TRUE(run(kim, {"dialog 130 type 131 \"초대방\" ok", "call CreateChannel",
                          "wait tab \"초대방\"", "dialog 150 row 151 \"이영희\" ok",
                          "call SendInvitation", "wait dialog 150", "wait members \"이영희\""}));
    ASSERT_TRUE(run(lee, {"wait tab \"초대방\"", "wait members \"김철수\""}));
    d = lee.Dump();
    ASSERT_EQ(Reads(d).size(), 1u);
    EXPECT_NE(Reads(d)[0].find("김철수"), std::string::npos) << Reads(d)[0];
    EXPECT_EQ(TabTexts(d),
              (std::vector<std::string>{"대화방 목록", "사용자 목록", "비밀방", "초대방"}));

    // Kim gives Lee host rights in the new room from the member menu.
    ASSERT_TRUE(run(kim, {"menu 421", "rclick members \"이영희\"", "wait OnTabSelChanged 3"}));
    ASSERT_TRUE(run(lee, {"wait OnTabSelChanged 2"}));
    d = kim.Dump();
    EXPECT_EQ(Members(RoomNamed(d, "초대방")),
              (std::vector<std::pair<std::string, bool>>{{"이영희", true}, {"김철수", false}}));
    EXPECT_FALSE(Button(d, "추방"));
    ASSERT_TRUE(HistoryLine(RoomNamed(d, "초대방"), "'이영희'님이 새로운 방장이 되었습니다."));
    d = lee.Dump();
    EXPECT_TRUE(Button(d, "대화방 설정"));
    EXPECT_EQ(Members(RoomNamed(d, "초대방"))[0], (std::pair<std::string, bool>{"이영희", true}));

    // Kim kicks Lee out of the private room, with a reason.
    ASSERT_TRUE(run(lee, {"dialog 210 read 212 ok"}));
    ASSERT_TRUE(run(kim, {"tab \"비밀방\"", "click members \"이영희\"",
                          "dialog 180 click 183 type 185 \"도배 금지\" ok", "button \"추방\"",
                          "wait history \"추방당했습니다\""}));
    ASSERT_TRUE(run(lee, {"wait dialog 210"}));
    d = kim.Dump();
    auto kicked = HistoryLine(RoomNamed(d, "비밀방"), "추방당했습니다");
    ASSERT_TRUE(kicked);
    EXPECT_NE(kicked->line.find("'이영희'님은 '도배 금지'와 같은 사유로"), std::string::npos);
    EXPECT_EQ(Members(RoomNamed(d, "비밀방")),
              (std::vector<std::pair<std::string, bool>>{{"김철수", true}}));
    ASSERT_TRUE(run(lee, {"wait OnTabSelChanged 0"}));
    d = lee.Dump();
    EXPECT_EQ(Reads(d), (std::vector<std::string>{"210/212 도배 금지"}));
    EXPECT_EQ(TabTexts(d), (std::vector<std::string>{"대화방 목록", "사용자 목록", "초대방"}));

    // Kim's window as it stands now, kept in the build tree.
    std::filesystem::create_directories(CONFAB_SCREENSHOT_DIR);
    const std::string shot = std::string(CONFAB_SCREENSHOT_DIR) + "/two-users.png";
    ASSERT_TRUE(run(kim, {"tab \"초대방\"", "screenshot \"" + shot + "\""}));
    QImage image(QString::fromStdString(shot));
    EXPECT_GE(image.width(), 480);
    EXPECT_GE(image.height(), 360);

    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
    EXPECT_EQ(lee.Finish().code, 0) << lee.Errors();
}

// "/me" between two Confabs: the other side shows an action line, never its codes.
TEST_F(TwoHostsTest, AnActionShowsAsAnActionLineOnTheOtherSide) {
    HostProcess kim(folder, address, {"--user", "chulsoo"});
    HostProcess lee(folder, address, {"--user", "younghee"});
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"김철수\" ok", "call Login", "wait OnConnectionState 4",
                 "dialog 130 type 131 \"행동방\" ok", "call CreateChannel", "wait tab \"행동방\""}))
        << kim.Errors();
    ASSERT_TRUE(
        lee.Run({"dialog 120 type 121 \"이영희\" ok", "call Login", "wait OnConnectionState 4",
                 "button \"대화방 목록\"", "wait channels \"행동방\"",
                 "dblclick channels \"행동방\"", "wait tab \"행동방\""}))
        << lee.Errors();
    ASSERT_TRUE(kim.Run({"wait members \"이영희\"", "call SendMessage \"/me 웃는다\""}))
        << kim.Errors();
    // Each window says whose it is.
    EXPECT_EQ(S(kim.Dump()["host"].toObject()["title"]), "Confab — 김철수 @ " + address);
    EXPECT_EQ(S(lee.Dump()["host"].toObject()["title"]), "Confab — 이영희 @ " + address);
    ASSERT_TRUE(lee.Run({"wait history \"김철수 웃는다\""})) << lee.Errors();
    auto line = HistoryLine(RoomNamed(lee.Dump(), "행동방"), "웃는다");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->line, "* 김철수 웃는다");
    // Its own room shows it the same way.
    auto own = HistoryLine(RoomNamed(kim.Dump(), "행동방"), "웃는다");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->line, "* 김철수 웃는다");
}

}  // namespace
