// A user logs in through the control, which drives the real chat protocol component,
// which talks to a real InspIRCd; an ordinary IRC client watches.
#include "resources/ResourceIds.h"
#include "tests/e2e/ControlFixture.h"

namespace {

using confab::test::RawIrcClient;
namespace step = ui::step;

class ControlLoginTest : public e2etest::ControlTest {};

TEST_F(ControlLoginTest, HangulNicknameLogsInAndOthersSeeIt) {
    runner_.ExpectDialog(IDD_NICKNAME,
                         {step::Type(IDC_NICKNAME, KO("김철수")), step::Click(ui::IDOK)});
    ctrl_->Login();
    ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:4"); })) << testing::PrintToString(host_->log);

    // The host heard the states in order, the room list first among the tab events.
    EXPECT_TRUE(host_->Saw("2:1"));
    EXPECT_EQ(host_->log.back(), "2:4");
    EXPECT_TRUE(host_->Saw("1:0"));
    ASSERT_FALSE(runner_.MessageBoxes().empty());
    EXPECT_EQ(runner_.MessageBoxes()[0].text, KO("서버에 로그인 되었습니다."));
    EXPECT_TRUE(ctrl_->IsWindowEnabled());
    EXPECT_EQ(g_strMyNickname, KO("김철수"));
    EXPECT_FALSE(ctrl_->m_dispChannels.IsEmpty());

    // An ordinary client finds the user under the display name.
    RawIrcClient peer;
    ASSERT_TRUE(peer.connect(server_->host(), server_->port()));
    ASSERT_TRUE(peer.registerAs("watcher"));
    peer.sendLine("WHOIS " + text::Cp949ToUtf8(KO("김철수")));
    auto reply = peer.waitFor(" 311 ");
    ASSERT_TRUE(reply) << "no such nick on the server";
    EXPECT_NE(reply->find(text::Cp949ToUtf8(KO("김철수"))), std::string::npos);
}

TEST_F(ControlLoginTest, NicknameInUseAsksForAnother) {
    RawIrcClient holder;
    ASSERT_TRUE(holder.connect(server_->host(), server_->port()));
    ASSERT_TRUE(holder.registerAs(text::Cp949ToUtf8(KO("이영희"))));

    runner_.ExpectDialog(IDD_NICKNAME,
                         {step::Type(IDC_NICKNAME, KO("이영희")), step::Click(ui::IDOK)});
    runner_.ExpectDialog(IDD_NICKNAME,
                         {step::Type(IDC_NICKNAME, KO("이영희2")), step::Click(ui::IDOK)});
    ctrl_->Login();
    ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:4"); })) << testing::PrintToString(host_->log);
    EXPECT_TRUE(host_->Saw("2:2")) << "the server refused the first nickname";
    EXPECT_EQ(runner_.PendingDialogs(), 0u);
    EXPECT_EQ(g_strMyNickname, KO("이영희2"));
}

}  // namespace
