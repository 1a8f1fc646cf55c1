/*
 * Drives the password dialog with scripted steps: a test queues them on the runner under the
 * dialog's template id, calls DoModal, then compares the returned button id and m_strPassword. The
 * steps have to be queued before DoModal, because they run during that call. Checks inside the
 * steps see the open dialog, and checks after the call see what it left in the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/PasswordDlg.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

class PasswordDlgTest : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        ASSERT_TRUE(control.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), nullptr, 0));
    }
    static ui::CDialogStep OkEnabled(bool enabled) {
        // Runs when the runner reaches the step, after this function has returned, so enabled is
        // captured by value.
        return step::Inspect(
            [enabled](ui::CDialogDriver& d) { EXPECT_EQ(d.IsEnabled(IDOK), enabled); });
    }

    ui::CWnd control;
    ui::CScriptedModalRunner runner;
};

TEST_F(PasswordDlgTest, OkWaitsForACharacterAndFiveCannotBeTyped) {
    CPasswordDlg dlg(&control);
    runner.ExpectDialog(CPasswordDlg::IDD,
                        {
                            step::Inspect([](ui::CDialogDriver& d) {
                                EXPECT_FALSE(d.IsEnabled(IDOK));
                                EXPECT_EQ(d.FocusedId(), IDC_PASSWORD);
                                EXPECT_EQ(d.Dialog().GetTemplate()->caption, KO("대화방 암호"));
                                ui::CEditBox* edit = d.Dialog().GetEditBox(IDC_PASSWORD);
                                // On null this leaves only the current step, before the pointer is
                                // used below.
                                ASSERT_NE(edit, nullptr);
                                EXPECT_TRUE(edit->GetStyle() & ui::ES_PASSWORD);
                            }),
                            step::Type(IDC_PASSWORD, "a"),
                            OkEnabled(true),
                            step::ClearText(IDC_PASSWORD),
                            OkEnabled(false),
                            step::Type(IDC_PASSWORD, "abcde"),
                            step::Inspect([](ui::CDialogDriver& d) {
                                // The limit drops the fifth letter and keeps the first four.
                                EXPECT_EQ(d.Text(IDC_PASSWORD), "abcd");
                                EXPECT_TRUE(d.IsEnabled(IDOK));
                            }),
                            step::Click(IDOK),
                        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    EXPECT_EQ(dlg.m_strPassword, "abcd");
}

TEST_F(PasswordDlgTest, TwoHangulSyllablesFillTheFourBytes) {
    CPasswordDlg dlg(&control);
    // A Hangul syllable takes two bytes in CP949, so 한글 fills 2 + 2 = 4 bytes and the letter a
    // would be the fifth.
    runner.ExpectDialog(CPasswordDlg::IDD,
                        {step::Type(IDC_PASSWORD, KO("한글a")), step::Click(IDOK)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPassword, KO("한글"));
}

TEST_F(PasswordDlgTest, APresetPasswordEnablesOk) {
    CPasswordDlg dlg(&control);
    dlg.m_strPassword = "pw";
    runner.ExpectDialog(CPasswordDlg::IDD, {OkEnabled(true), step::Click(IDOK)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPassword, "pw");
}

TEST_F(PasswordDlgTest, EscapeAndCloseBoxReadNothing) {
    // Each way of closing gets a new dialog, so an empty field is not left over from an earlier
    // round; abc is typed first so that text copied on cancel would show.
    for (auto close : {step::PressEscape(), step::CloseBox(), step::Click(IDCANCEL)}) {
        CPasswordDlg dlg(&control);
        runner.ExpectDialog(CPasswordDlg::IDD, {step::Type(IDC_PASSWORD, "abc"), close});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_strPassword, "");
    }
    EXPECT_TRUE(runner.Errors().empty());
}

}  // namespace
