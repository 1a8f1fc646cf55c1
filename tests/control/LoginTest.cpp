// Login, nickname change and the connection states.
#include <gtest/gtest.h>

#include "platform/text/Cp949.h"
#include "resources/ResourceIds.h"
#include "tests/control/ConfabFixture.h"

namespace {

namespace code = mschatpr::code;
namespace dispid = mschatpr::dispid;
namespace event = mschatpr::event;

using automation::Variant;
using fake::Kind;
namespace step = ui::step;

// Takes the control through login, nickname change and connection states, with scripted dialogs
// and a fake component. A dialog's answers are queued before the call or event that opens it,
// because the dialog runs inside that call. The request then goes to the fake, and the component's
// answer is fired separately, which shows what happens at the request and what waits for the
// report. A nickname has two forms: "kim" for display, kept in g_strMyNickname, and "_kim_" on the
// wire, kept in m_strWireNickname.
class LoginTest : public confabtest::ConfabTest {
protected:
    void SetUp() override {
        confabtest::ConfabTest::SetUp();
        ASSERT_TRUE(CreateControl());
    }

    // Plays the component's part: fires the state event, then delivers it so that the control's
    // reactions are done when the caller checks them.
    void FireState(std::int32_t state) {
        fake.Fire(event::kConnectionState, automation::EventArgs().Add(state));
        Deliver();
    }

    // Answers the next nickname dialog with the nickname typed and OK.
    void ExpectNickname(const std::string& nick) {
        runner.ExpectDialog(IDD_NICKNAME, {step::Type(IDC_NICKNAME, nick), step::Click(ui::IDOK)});
    }

    // Counts add up over a test until ClearCalls(), so a second login is entry 1, not entry 0.
    std::vector<fake::Call> Logins() { return fake.CallsOf(Kind::Control, dispid::kLogin); }
};

// The first login offers an empty field, which keeps OK disabled. Cancelling leaves the default
// wire nickname in place.
TEST_F(LoginTest, CancelSendsNothing) {
    runner.ExpectDialog(IDD_NICKNAME, {step::Inspect([](ui::CDialogDriver& d) {
                                           EXPECT_EQ(d.Text(IDC_NICKNAME), "");
                                           EXPECT_FALSE(d.IsEnabled(ui::IDOK));
                                       }),
                                       step::Click(ui::IDCANCEL)});
    ctrl->Login();
    EXPECT_TRUE(runner.Errors().empty());
    // Must be fatal, since the next check indexes the first dialog.
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0].caption, KO("대화명"));
    EXPECT_TRUE(Logins().empty());
    EXPECT_EQ(ctrl->m_strWireNickname, "TestMan");
}

// The login request carries six arguments: server, nickname in wire form, user name, and three
// left empty.
TEST_F(LoginTest, ConfirmedNicknameGoesOutInWireForm) {
    ctrl->SetUserName("kim1234");
    runner.ExpectDialog(
        IDD_NICKNAME,
        {step::Type(IDC_NICKNAME, KO("김철수")),
         step::Inspect([](ui::CDialogDriver& d) { EXPECT_TRUE(d.IsEnabled(ui::IDOK)); }),
         step::Click(ui::IDOK)});
    ctrl->Login();
    const auto logins = Logins();
    ASSERT_EQ(logins.size(), 1u) << fake.Transcript();
    const auto& args = logins[0].args;
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].ToCp949(), ctrl->m_strServer);
    EXPECT_EQ(args[1].ToCp949(), "_" + KO("김철수") + "_");
    EXPECT_EQ(args[2], Variant::Text("kim1234"));
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(args[i].IsEmpty());
    EXPECT_EQ(ctrl->m_strWireNickname, "_" + KO("김철수") + "_");
    // Nothing else happens until the component reports a state.
    EXPECT_FALSE(ctrl->IsWindowEnabled());
    // The display nickname is filled by the logged-in state, not by the request.
    EXPECT_TRUE(g_strMyNickname.empty());
    EXPECT_TRUE(host->log.empty());
}

TEST_F(LoginTest, UserNameIsReadWhenTheRequestGoesOut) {
    ctrl->SetUserName("first");
    ExpectNickname("a");
    ctrl->Login();
    ctrl->SetUserName("second");
    // Setting the user name alone sends nothing; the count is still that of the first login.
    EXPECT_EQ(Logins().size(), 1u);
    ExpectNickname("a");
    ctrl->Login();
    ASSERT_EQ(Logins().size(), 2u);
    EXPECT_EQ(Logins()[0].args[2].ToCp949(), "first");
    EXPECT_EQ(Logins()[1].args[2].ToCp949(), "second");
}

// The component's description is shown as it came, in a box owned by the control.
TEST_F(LoginTest, ARefusedRequestShowsTheDescription) {
    fake.FailCall(Kind::Control, dispid::kLogin, KO("서버가 없습니다"), 5);
    ExpectNickname("lee");
    ctrl->Login();
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, KO("서버가 없습니다"));
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "CConfabCtrl::Login");
    EXPECT_EQ(runner.MessageBoxes()[0].owner, ctrl.get());
    EXPECT_EQ(ctrl->m_strWireNickname, "_lee_") << "stored before the request";
}

// Reporting the logged-in state does the real work: it shows a message, fetches the channel
// collection, publishes the nickname and component pointer, selects tab 0 with its room listing,
// and enables the control.
TEST_F(LoginTest, LoggedInStateCompletesTheLogin) {
    ExpectNickname("kim");
    ctrl->Login();
    host->log.clear();
    FireState(mschatpr::state::kLoggedIn);

    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, KO("서버에 로그인 되었습니다."));
    EXPECT_EQ(runner.MessageBoxes()[0].caption, KO("로그인"));
    EXPECT_EQ(runner.MessageBoxes()[0].owner, ctrl.get());
    // The collection fetched is the very object that makes channels in the fake.
    EXPECT_EQ(ctrl->m_dispChannels.object().get(), &fake.maker());
    // Display form is the wire form "_kim_" without its first and last characters.
    EXPECT_EQ(g_strMyNickname, "kim");
    EXPECT_EQ(g_pChatPr, &ctrl->m_wndChatPr);
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 0);
    EXPECT_EQ(ctrl->m_nCurTab, 0);
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kListChannels).size(), 1u);
    EXPECT_TRUE(ctrl->IsWindowEnabled());
    // The order matters to the host: the tab event comes first, and 2:4 arrives after the room tab
    // has been selected.
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:0", "2:4"}));

    // A second report runs the same reactions again.
    FireState(mschatpr::state::kLoggedIn);
    EXPECT_EQ(runner.MessageBoxes().size(), 2u);
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kListChannels).size(), 2u);
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kChannels).size(), 2u);
    // Tab 0 was already selected, yet its event is sent again, because selecting a tab reruns the
    // routine.
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:0", "2:4", "1:0", "2:4"}));
}

TEST_F(LoginTest, LoggedInWithTheDefaultNickname) {
    FireState(mschatpr::state::kLoggedIn);
    // The first and last characters are cut whatever they are, so T and n are lost.
    EXPECT_EQ(g_strMyNickname, "estMa");  // "TestMan" is not in wire form
}

// A refused nickname makes the control run the login again by itself, dialog included, and only
// afterwards pass the state on to the host.
TEST_F(LoginTest, NicknameRefusedAsksAgainThenTellsTheHost) {
    ExpectNickname("kim");
    ctrl->Login();
    host->log.clear();
    // Queued before the state is fired, since the refusal opens the dialog.
    ExpectNickname("park");
    FireState(mschatpr::state::kNicknameRefused);
    EXPECT_TRUE(runner.Errors().empty());
    ASSERT_EQ(Logins().size(), 2u);
    EXPECT_EQ(Logins()[1].args[1].ToCp949(), "_park_");
    EXPECT_EQ(host->log, (std::vector<std::string>{"2:2"}));

    // Cancelled this time: nothing is sent, the host still hears of the state.
    runner.ExpectDialog(IDD_NICKNAME, {step::Click(ui::IDCANCEL)});
    FireState(mschatpr::state::kNicknameRefused);
    EXPECT_EQ(Logins().size(), 2u);
    EXPECT_EQ(host->log, (std::vector<std::string>{"2:2", "2:2"}));
}

// The refusal alone does not disable a control that an earlier login enabled.
TEST_F(LoginTest, RefusedWhileLoggedInKeepsTheControlEnabled) {
    FireState(mschatpr::state::kLoggedIn);
    runner.ExpectDialog(IDD_NICKNAME, {step::Click(ui::IDCANCEL)});
    FireState(mschatpr::state::kNicknameRefused);
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_TRUE(ctrl->IsWindowEnabled());
}

TEST_F(LoginTest, OtherStatesOnlyReachTheHost) {
    // States 2 and 4 are left out because they have reactions of their own; -1 stands for a value
    // the control does not know.
    for (std::int32_t state : {0, 1, 3, 5, -1}) {
        SCOPED_TRACE(state);
        host->log.clear();
        FireState(state);
        EXPECT_EQ(host->log, (std::vector<std::string>{"2:" + std::to_string(state)}));
    }
    EXPECT_TRUE(runner.MessageBoxes().empty());
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_FALSE(ctrl->IsWindowEnabled());
    // The channel collection is fetched at login and not by any of these states.
    EXPECT_TRUE(ctrl->m_dispChannels.IsEmpty());
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

// The nickname field holds 12 bytes. A Hangul syllable takes two bytes in CP949, so six fill it
// and a seventh, which would need 14, is not accepted; of 13 ASCII letters the last is dropped.
TEST_F(LoginTest, ChangeNicknameOffersTheCurrentOneAndWaitsForTheServer) {
    ExpectNickname(KO("김"));
    ctrl->Login();
    FireState(mschatpr::state::kLoggedIn);
    const struct {
        const char* name;
        std::string typed;
        std::string sent;  // display form of what goes out
    } cases[] = {
        {"ascii, 12 bytes", "abcdefghijkl", "abcdefghijkl"},
        {"ascii, the 13th byte cannot be typed", "abcdefghijklm", "abcdefghijkl"},
        {"6 syllables fit", KO("가나다라마바"), KO("가나다라마바")},
        {"the 7th syllable cannot be typed", KO("가나다라마바사"), KO("가나다라마바")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearCalls();
        runner.ExpectDialog(IDD_NICKNAME,
                            {step::Inspect([](ui::CDialogDriver& d) {
                                 // Every case is offered the login nickname again, because no
                                 // earlier change was reported as done.
                                 EXPECT_EQ(d.Text(IDC_NICKNAME), KO("김"));
                                 EXPECT_TRUE(d.IsEnabled(ui::IDOK));
                             }),
                             step::ClearText(IDC_NICKNAME), step::Inspect([](ui::CDialogDriver& d) {
                                 // Clearing the field disables OK until something is typed again.
                                 EXPECT_FALSE(d.IsEnabled(ui::IDOK));
                             }),
                             step::Type(IDC_NICKNAME, c.typed), step::Click(ui::IDOK)});
        ctrl->ChangeNickname();
        EXPECT_TRUE(runner.Errors().empty());
        auto changes = fake.CallsOf(Kind::Control, dispid::kChangeNickname);
        ASSERT_EQ(changes.size(), 1u);
        ASSERT_EQ(changes[0].args.size(), 1u);
        EXPECT_EQ(changes[0].args[0].ToCp949(), "_" + c.sent + "_");
        // Taken over only when the component reports it.
        EXPECT_EQ(ctrl->m_strWireNickname, "_" + KO("김") + "_");
        EXPECT_EQ(g_strMyNickname, KO("김"));
    }
}

// Neither a cancelled dialog nor a refused request may alter the stored wire nickname.
TEST_F(LoginTest, ChangeNicknameCancelledOrRefused) {
    runner.ExpectDialog(IDD_NICKNAME, {step::Click(ui::IDCANCEL)});
    ctrl->ChangeNickname();
    EXPECT_TRUE(fake.CallsOf(Kind::Control, dispid::kChangeNickname).empty());

    // Scripted after the cancelled attempt, so the failure hits the one request that is really
    // sent.
    fake.FailCall(Kind::Control, dispid::kChangeNickname, "in use", 1);
    runner.ExpectDialog(IDD_NICKNAME, {step::Click(ui::IDOK)});  // "estMa" as offered
    ctrl->ChangeNickname();
    ASSERT_EQ(fake.CallsOf(Kind::Control, dispid::kChangeNickname).size(), 1u);
    // The offered "estMa" is wrapped afresh, so the name sent differs from the stored "TestMan"
    // even though nothing was typed.
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kChangeNickname)[0].args[0].ToCp949(), "_estMa_");
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "CConfabCtrl::ChangeNickname");
    EXPECT_EQ(ctrl->m_strWireNickname, "TestMan");
}

// The server refuses a nickname change because the new nickname is taken: the message
// names the nickname asked for, not the user's own, which is the one still in use by
// them. A refusal with no change asked for (the login's) still names the own nickname.
TEST_F(LoginTest, ARefusedNicknameChangeNamesTheNicknameAskedFor) {
    ExpectNickname("kim");
    ctrl->Login();
    FireState(mschatpr::state::kLoggedIn);
    // Fires one nickname-in-use error and returns the text shown. With no box it returns an empty
    // string, so a missing message shows up as a mismatch instead of an index past the end. The
    // description's own wording does not appear in the expected texts.
    auto refused = [&] {
        runner.Clear();
        fake.Fire(event::kError, automation::EventArgs()
                                     .Add(std::int32_t{code::kNicknameInUse})
                                     .Add("in use: someone's")
                                     .Add(Variant()));
        Deliver();
        return runner.MessageBoxes().empty() ? std::string() : runner.MessageBoxes()[0].text;
    };
    runner.ExpectDialog(IDD_NICKNAME, {step::ClearText(IDC_NICKNAME),
                                       step::Type(IDC_NICKNAME, "lee"), step::Click(ui::IDOK)});
    ctrl->ChangeNickname();
    // The first refusal uses up the requested name "lee"; the second finds no change outstanding
    // and names the user's own "kim".
    EXPECT_EQ(refused(), KO("대화명 lee은(는) 이미 사용되고 있습니다."));
    EXPECT_EQ(refused(), KO("대화명 kim은(는) 이미 사용되고 있습니다."));

    // Asked for and taken: a later refusal is about the new own nickname.
    runner.ExpectDialog(IDD_NICKNAME, {step::ClearText(IDC_NICKNAME),
                                       step::Type(IDC_NICKNAME, "park"), step::Click(ui::IDOK)});
    ctrl->ChangeNickname();
    // The component reports the change from "_kim_" to "_park_". That makes "park" the own
    // nickname and ends the outstanding request, so the next refusal names it as the user's own.
    fake.Fire(event::kUserPropertyChanged, automation::EventArgs()
                                               .Add("_kim_")
                                               .Add("")
                                               .Add("Nickname")
                                               .Add(Variant())
                                               .Add(Variant::Text("_park_")));
    Deliver();
    EXPECT_EQ(refused(), KO("대화명 park은(는) 이미 사용되고 있습니다."));
    ExpectNickname("choi");
    // Login() stores the new nickname before sending, so a refusal names "choi" although no
    // logged-in state followed.
    ctrl->Login();
    EXPECT_EQ(refused(), KO("대화명 choi은(는) 이미 사용되고 있습니다."));
}

TEST_F(LoginTest, HostCallsByDispatchId) {
    ExpectNickname("kim");
    // This local host is the calling side and hides the fixture's event sink of the same name.
    automation::DispatchDriver host(automation::Ref<automation::Dispatch>(ctrl.get()));
    host.InvokeMethod(CConfabCtrl::dispidLogin);
    EXPECT_EQ(Logins().size(), 1u);
    runner.ExpectDialog(IDD_NICKNAME, {step::Click(ui::IDCANCEL)});
    host.InvokeMethod(CConfabCtrl::dispidChangeNickname);
    EXPECT_TRUE(runner.Errors().empty());
}

}  // namespace
