// The two notices that only show what arrived: an invitation and being kicked out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/InvitationDlg.h"
#include "dialogs/KickedDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

using NoticeDlgTest = dialogtest::DialogFixture;

TEST_F(NoticeDlgTest, InvitationShowsTheTextOnItsLines) {
    CInvitationDlg dlg(&owner);
    // The caller separates the lines with "\r\n", while the control's text is read back below with
    // a plain "\n"; the two strings differ on purpose.
    dlg.m_strMessage =
        KO("'lee'님이 'my room' 방으로 당신을 초대하였습니다.\r\n초대에 응하겠습니까?");
    EXPECT_EQ(
        Show(dlg, {step::Inspect([](ui::CDialogDriver& d) {
                       EXPECT_EQ(d.Dialog().GetWindowText(), KO("초대 받음"));
                       EXPECT_EQ(dialogtest::ClientRect(d), dialogtest::Pixels(d, {0, 0, 187, 55}));
                       EXPECT_EQ(d.Text(IDC_INVITATION_MESSAGE),
                                 KO("'lee'님이 'my room' 방으로 당신을 초대하였습니다.\n"
                                    "초대에 응하겠습니까?"));
                       EXPECT_TRUE(d.Dialog().GetEditBox(IDC_INVITATION_MESSAGE)->IsMultiLine());
                       EXPECT_TRUE(d.IsReadOnly(IDC_INVITATION_MESSAGE));
                       EXPECT_EQ(d.Text(IDOK), KO("예"));
                       EXPECT_EQ(d.Text(IDCANCEL), KO("아니요"));
                       // The accepting button has the focus from the start, so pressing Enter
                       // straight away accepts the invitation.
                       EXPECT_EQ(d.FocusedId(), IDOK);
                   }),
                   step::Click(IDCANCEL)}),
        IDCANCEL);
}

// Only an explicit yes, by click or by Enter on that button, gives IDOK. Every other way of
// closing counts as a refusal, so the caller needs to test for IDOK alone.
TEST_F(NoticeDlgTest, InvitationAnswers) {
    struct Case {
        const char* what;
        ui::CDialogStep answer;
        int result;
    };
    const std::vector<Case> cases = {
        {"예", step::Click(IDOK), IDOK},
        {"Enter", step::PressEnter(IDOK), IDOK},
        {"아니요", step::Click(IDCANCEL), IDCANCEL},
        {"Escape", step::PressEscape(), IDCANCEL},
        {"close box", step::CloseBox(), IDCANCEL},
    };
    for (const Case& c : cases) {
        // A new dialog for each answer, so that no case depends on how the one before it ended.
        CInvitationDlg dlg(&owner);
        dlg.m_strMessage = "invited";
        EXPECT_EQ(Show(dlg, {c.answer}), c.result) << c.what;
    }
}

// The reason is a read-only, single-line edit box, so the test tries to delete in it and checks
// both the control and, after OK, the field.
TEST_F(NoticeDlgTest, KickedShowsTheNoticeAndTheReason) {
    CKickedDlg dlg(&owner);
    dlg.m_strMessage = KO("'kim'님이 당신을 추방하였습니다.");
    dlg.m_strReason = KO("도배");
    EXPECT_EQ(
        Show(dlg, {step::Inspect([](ui::CDialogDriver& d) {
                       EXPECT_EQ(d.Dialog().GetWindowText(), KO("추방"));
                       EXPECT_EQ(dialogtest::ClientRect(d), dialogtest::Pixels(d, {0, 0, 150, 77}));
                       EXPECT_EQ(d.Text(IDC_KICKED_MESSAGE),
                                 KO("'kim'님이 당신을 추방하였습니다."));
                       EXPECT_EQ(d.Text(IDC_KICKED_REASON), KO("도배"));
                       EXPECT_TRUE(d.IsReadOnly(IDC_KICKED_REASON));
                       // A single-line box does not take Enter as a new line, which lets the key
                       // reach the button even while this box has the focus; KickedEnds relies on
                       // that.
                       EXPECT_FALSE(d.Dialog().GetEditBox(IDC_KICKED_REASON)->IsMultiLine());
                       EXPECT_EQ(d.Text(IDOK), KO("확인"));
                   }),
                   // Deleting in the read-only reason changes nothing.
                   step::ClearText(IDC_KICKED_REASON), step::Inspect([](ui::CDialogDriver& d) {
                       EXPECT_EQ(d.Text(IDC_KICKED_REASON), KO("도배"));
                   }),
                   step::Click(IDOK)}),
        IDOK);
    // OK must leave the caller's reason as it was given.
    EXPECT_EQ(dlg.m_strReason, KO("도배"));
}

// The template's "Static" never shows, not even for an empty notice.
TEST_F(NoticeDlgTest, KickedNoticeReplacesTheTemplateText) {
    // Neither text is set here. Both controls must then show nothing, which proves that the dialog
    // writes the message even when it is empty.
    CKickedDlg dlg(&owner);
    EXPECT_EQ(Show(dlg, {step::Inspect([](ui::CDialogDriver& d) {
                             EXPECT_EQ(d.Text(IDC_KICKED_MESSAGE), "");
                             EXPECT_EQ(d.Text(IDC_KICKED_REASON), "");
                         }),
                         step::Click(IDOK)}),
              IDOK);
}

// One button; Escape and the close box end the notice too (its result is not used).
TEST_F(NoticeDlgTest, KickedEnds) {
    // Enter is pressed in the reason box, not on the button, and still gives IDOK. Escape and the
    // close box give IDCANCEL although the dialog offers no cancel button.
    const std::vector<std::pair<ui::CDialogStep, int>> cases = {
        {step::Click(IDOK), IDOK},
        {step::PressEnter(IDC_KICKED_REASON), IDOK},
        {step::PressEscape(), IDCANCEL},
        {step::CloseBox(), IDCANCEL},
    };
    // The pair is unpacked by reference into the closing step and the result it must give; the
    // step is the whole script of its showing.
    for (const auto& [close, result] : cases) {
        CKickedDlg dlg(&owner);
        dlg.m_strMessage = "notice";
        EXPECT_EQ(Show(dlg, {close}), result);
    }
}

}  // namespace
