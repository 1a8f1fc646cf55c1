/*
 * Plays scripted sessions of the kick dialog and checks its two sizes, its starting state and what
 * it hands back. Looks does the measuring: its first run records the collapsed window in opened
 * and later runs compare with that, so the first one must come while the dialog is collapsed. The
 * steps run inside Show; m_bRefuseChat and m_strReason are checked after it returns, since OK
 * fills them and cancelling does not. m_bExpanded follows the reason button while the dialog is
 * still open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/KickDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

namespace {

using ui::CRect;
using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

// A control's rectangle in the dialog's client coordinates.
CRect ControlRect(ui::CDialogDriver& d, int id) {
    // GetWindowRect answers in screen coordinates; the conversion makes the result comparable with
    // the client rectangle, whose top left is 0,0.
    CRect r;
    d.Dialog().GetDlgItem(id)->GetWindowRect(r);
    d.Dialog().ScreenToClient(r);
    return r;
}

class KickDlgTest : public dialogtest::DialogFixture {
protected:
    // What the dialog looks like collapsed (reason box cut off) or expanded.
    ui::CDialogStep Looks(const char* what, bool expanded, const std::string& buttonText) {
        // The step captures this because opened has to outlive the single step; the other values
        // are copied, as they are needed only after this function has returned.
        return step::Inspect([this, what, expanded, buttonText](ui::CDialogDriver& d) {
            SCOPED_TRACE(what);
            // The full size is given in dialog units and converted. The 75 is subtracted after
            // that, so it is a number of pixels and does not scale with the dialog's font.
            CRect full = dialogtest::Pixels(d, {0, 0, 169, 115});
            CRect client = dialogtest::ClientRect(d);
            EXPECT_EQ(client.Width(), full.Width());
            EXPECT_EQ(client.Height(), full.Height() - (expanded ? 0 : 75));
            CRect window = d.WindowRect();
            // An empty rectangle means that nothing has been recorded yet. On that first run the
            // window is compared with itself, which holds only for the collapsed look: expanded,
            // the height check would want 75 more.
            if (opened.IsRectEmpty()) {
                opened = window;
            }
            // The window may grow only downwards: its top left corner and its width stay as they
            // were at opening.
            EXPECT_EQ(window.TopLeft(), opened.TopLeft());
            EXPECT_EQ(window.Width(), opened.Width());
            EXPECT_EQ(window.Height(), opened.Height() + (expanded ? 75 : 0));
            EXPECT_EQ(d.Text(IDC_KICK_REASON_BUTTON), buttonText);
            // Collapsed, the reason box and its frame lie wholly below the client area.
            for (int id : {IDC_KICK_REASON, IDC_KICK_REASON_GROUP}) {
                if (expanded) {
                    EXPECT_LE(ControlRect(d, id).bottom, client.bottom) << id;
                } else {
                    EXPECT_GE(ControlRect(d, id).top, client.bottom) << id;
                }
            }
        });
    }
    CRect opened;  // the outer rectangle as the dialog opened, collapsed
};

TEST_F(KickDlgTest, OpensCollapsedWithThePrompt) {
    CKickDlg dlg(&owner);
    dlg.m_strPrompt = KO("'kim'님을 추방하겠습니까?");
    EXPECT_EQ(Show(dlg, {Looks("opened", false, KO("추방사유 >>")),
                         step::Inspect([&dlg](ui::CDialogDriver& d) {
                             EXPECT_EQ(d.Dialog().GetWindowText(), KO("추방하기"));
                             EXPECT_EQ(d.Text(IDC_KICK_PROMPT), KO("'kim'님을 추방하겠습니까?"));
                             EXPECT_TRUE(d.IsReadOnly(IDC_KICK_PROMPT));
                             EXPECT_TRUE(d.Dialog().GetEditBox(IDC_KICK_PROMPT)->IsMultiLine());
                             EXPECT_EQ(d.Text(IDC_KICK_REFUSE_CHAT), KO("대화 거부하기"));
                             EXPECT_EQ(d.CheckState(IDC_KICK_REFUSE_CHAT), ui::BST_UNCHECKED);
                             EXPECT_EQ(d.Text(IDC_KICK_REASON_GROUP), KO("추방사유"));
                             EXPECT_EQ(d.Dialog().GetEditBox(IDC_KICK_REASON)->GetLimitText(), 40);
                             EXPECT_EQ(d.Text(IDOK), KO("확인"));
                             EXPECT_EQ(d.Text(IDCANCEL), KO("취소"));
                             EXPECT_TRUE(d.IsEnabled(IDOK));
                             EXPECT_FALSE(dlg.m_bExpanded);
                         }),
                         step::Click(IDCANCEL)}),
              IDCANCEL);
}

TEST_F(KickDlgTest, TheReasonButtonTogglesTheLowerPart) {
    CKickDlg dlg(&owner);
    auto expanded = [&dlg](bool want) {
        return step::Inspect(
            [&dlg, want](ui::CDialogDriver&) { EXPECT_EQ(dlg.m_bExpanded, want); });
    };
    // The opening label comes from the template and has a space before the arrows. The labels set
    // by the button have none, so collapsing again gives "추방사유>>" and not the first text.
    EXPECT_EQ(Show(dlg,
                   {
                       Looks("opened", false, KO("추방사유 >>")),
                       step::Click(IDC_KICK_REASON_BUTTON),
                       Looks("first click", true, KO("추방사유<<")),
                       expanded(true),
                       step::Inspect(
                           [](ui::CDialogDriver& d) { EXPECT_EQ(d.FocusedId(), IDC_KICK_REASON); }),
                       step::Click(IDC_KICK_REASON_BUTTON),
                       Looks("second click", false, KO("추방사유>>")),
                       expanded(false),
                       step::Click(IDC_KICK_REASON_BUTTON),
                       Looks("third click", true, KO("추방사유<<")),
                       expanded(true),
                       step::Click(IDCANCEL),
                   }),
              IDCANCEL);
}

TEST_F(KickDlgTest, WhatOkReturns) {
    struct Case {
        const char* what;
        std::vector<ui::CDialogStep> steps;
        bool refuse;
        std::string reason;
    };
    const std::string reason = KO("욕설");
    std::vector<Case> cases;
    cases.push_back({"nothing touched", {}, false, ""});
    cases.push_back({"refuse chat", {step::SetChecked(IDC_KICK_REFUSE_CHAT, true)}, true, ""});
    cases.push_back({"checked and unchecked",
                     {step::SetChecked(IDC_KICK_REFUSE_CHAT, true),
                      step::SetChecked(IDC_KICK_REFUSE_CHAT, false)},
                     false,
                     ""});
    cases.push_back({"reason shown",
                     {step::Click(IDC_KICK_REASON_BUTTON), step::Type(IDC_KICK_REASON, reason)},
                     false,
                     reason});
    // Hiding the box does not discard the text: a reason typed before collapsing is still returned
    // by OK.
    cases.push_back(
        {"reason hidden again",
         {step::Click(IDC_KICK_REASON_BUTTON), step::Type(IDC_KICK_REASON, reason),
          step::Click(IDC_KICK_REASON_BUTTON), step::SetChecked(IDC_KICK_REFUSE_CHAT, true)},
         true,
         reason});
    // The text also survives being hidden and shown, and typing goes on at its end, so "a" and
    // then "b" give "ab".
    cases.push_back({"reason typed again",
                     {step::Click(IDC_KICK_REASON_BUTTON), step::Type(IDC_KICK_REASON, "a"),
                      step::Click(IDC_KICK_REASON_BUTTON), step::Click(IDC_KICK_REASON_BUTTON),
                      step::Type(IDC_KICK_REASON, "b")},
                     false,
                     "ab"});
    // The limit counts bytes, so of 41 one-byte letters the last is dropped.
    cases.push_back(
        {"at most 40 bytes",
         {step::Click(IDC_KICK_REASON_BUTTON), step::Type(IDC_KICK_REASON, std::string(41, 'x'))},
         false,
         std::string(40, 'x')});
    // Two rounds of ten syllables make 20, and at two bytes each in CP949 they fill the 40 bytes
    // exactly. The 21st syllable must be dropped whole.
    std::string twenty;
    for (int i = 0; i < 2; ++i) {
        twenty += KO("가나다라마바사아자차");
    }
    cases.push_back(
        {"twenty syllables",
         {step::Click(IDC_KICK_REASON_BUTTON), step::Type(IDC_KICK_REASON, twenty + KO("카"))},
         false,
         twenty});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKickDlg dlg(&owner);
        // Every case ends with OK, so the click is added here, to a copy of the case's steps.
        std::vector<ui::CDialogStep> steps = c.steps;
        steps.push_back(step::Click(IDOK));
        EXPECT_EQ(Show(dlg, steps), IDOK);
        EXPECT_EQ(dlg.m_bRefuseChat, c.refuse);
        EXPECT_EQ(dlg.m_strReason, c.reason);
    }
}

TEST_F(KickDlgTest, CancelReadsNothing) {
    // Both values are changed before closing, so a dialog that read its controls on any of these
    // ways out would show it in the checks below.
    for (auto close : {step::Click(IDCANCEL), step::PressEscape(), step::CloseBox()}) {
        CKickDlg dlg(&owner);
        EXPECT_EQ(Show(dlg, {step::SetChecked(IDC_KICK_REFUSE_CHAT, true),
                             step::Click(IDC_KICK_REASON_BUTTON),
                             step::Type(IDC_KICK_REASON, "spam"), close}),
                  IDCANCEL);
        EXPECT_FALSE(dlg.m_bRefuseChat);
        EXPECT_EQ(dlg.m_strReason, "");
    }
}

// Whatever the last showing left, the next one opens collapsed with the template's text.
TEST_F(KickDlgTest, EveryShowingStartsCollapsed) {
    CKickDlg dlg(&owner);
    EXPECT_EQ(
        Show(dlg, {Looks("opened", false, KO("추방사유 >>")), step::Click(IDC_KICK_REASON_BUTTON),
                   Looks("expanded", true, KO("추방사유<<")), step::Click(IDOK)}),
        IDOK);
    // The flag keeps its value after the dialog closes. The second showing of the same object
    // therefore starts from true and has to reset it.
    EXPECT_TRUE(dlg.m_bExpanded);
    // Emptied so that the next Looks records the new showing's window instead of comparing it with
    // the old one.
    opened = CRect();
    EXPECT_EQ(
        Show(dlg, {Looks("shown again", false, KO("추방사유 >>")),
                   step::Inspect([&dlg](ui::CDialogDriver&) { EXPECT_FALSE(dlg.m_bExpanded); }),
                   step::Click(IDC_KICK_REASON_BUTTON),
                   Looks("and expanded", true, KO("추방사유<<")), step::Click(IDCANCEL)}),
        IDCANCEL);
}

}  // namespace
