// The property page as the Properties verb shows it: dialog 200 in the property frame.
#include <gtest/gtest.h>

#include "control/ConfabCtrl.h"
#include "module/ConfabPropPage.h"
#include "platform/activex/PropertyFrame.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceIds.h"
#include "tests/control/ConfabFixture.h"

namespace {

using automation::Ref;
namespace step = ui::step;

// Takes the rectangle by value, so MapDialogRect can turn dialog units into pixels in the copy.
// Expected sizes therefore follow the dialog's own font metrics instead of fixed pixel numbers.
ui::CRect Pixels(const ui::CDialogBox& dialog, ui::CRect units) {
    EXPECT_TRUE(dialog.MapDialogRect(units));
    return units;
}

class PropPageTest : public confabtest::ConfabTest {};

TEST_F(PropPageTest, PageIsDialog200InTheFrame) {
    ASSERT_TRUE(CreateControl());
    const ui::CDialogTemplate* t = ui::CResources::FindDialog(IDD_PROPPAGE_CONFAB);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fontFace, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);

    Ref<CConfabPropPage> page = automation::MakeRef<CConfabPropPage>();
    EXPECT_EQ(page->GetCaption(), "General");
    // The frame gets a Ref of its own. The test keeps page as well, so it can still question the
    // object after Run has returned.
    activex::CPropertyFrame frame(ctrl.get(), "Confab", {Ref<activex::COlePropertyPage>(page)});
    // The script has to be queued before Run: Run is modal, and these steps play while it is on
    // the stack. The lambda captures by reference, so page and frame must outlive that call.
    runner.ExpectDialog(
        activex::CPropertyFrame::kTemplateId,
        {step::Inspect([&](ui::CDialogDriver&) {
             // A failed ASSERT returns from this lambda only, not from the test body.
             ASSERT_TRUE(page->HasWindow());
             EXPECT_TRUE(page->IsWindowVisible());
             EXPECT_FALSE(page->GetFontFamily().empty());
             ui::CRect client;
             page->GetClientRect(client);
             EXPECT_EQ(client, Pixels(*page, ui::CRect(0, 0, 250, 62)));
             ui::CWnd* text = page->GetDlgItem(-1);
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->GetWindowText(),
                       "TODO: Place controls to manipulate properties of Confab Control on "
                       "this dialog.");
             // Template positions are origin plus size, while CRect takes edges: right is 7 + 229
             // = 236 and bottom is 25 + 16 = 41, in dialog units.
             EXPECT_EQ(confabtest::RectInParent(*text),
                       Pixels(*page, ui::CRect(7, 25, 7 + 229, 25 + 16)));
             // The page lies inside the frame's client area.
             ui::CRect inFrame = confabtest::RectInParent(*page);
             ui::CRect frameClient;
             frame.GetClientRect(frameClient);
             EXPECT_GE(inFrame.left, 0);
             EXPECT_LE(inFrame.right, frameClient.right);
             EXPECT_LE(inFrame.bottom, frameClient.bottom);
         }),
         step::Click(ui::IDOK)});
    EXPECT_EQ(frame.Run(), ui::IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    // Closing the frame destroys the page's window, though the page object lives on through the
    // test's Ref.
    EXPECT_FALSE(page->HasWindow());
    // It edits the control but binds nothing: the control is as it was.
    EXPECT_FALSE(ctrl->IsModified());
}

}  // namespace
