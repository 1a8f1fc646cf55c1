// A dialog made as a child window of another (a property page in its frame): laid out
// from its template in its own font, initialised, live, and taken down again.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include "UiFixture.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserInput.h"

namespace {

using ui::CControlKind;
using ui::CRect;

class CPaneDlg : public ui::CDialogBox {
public:
    CPaneDlg() : CDialogBox(9201, nullptr) {}
    static const ui::CMessageMap<CPaneDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

    std::string m_strName = "first";
    int changes = 0;

protected:
    // Runs in both directions: it fills edit 301 when the dialog opens and reads it back on
    // UpdateData(true).
    void DoDataExchange(ui::CDataExchange& dx) override { dx.Text(301, m_strName, 20); }
    void OnChangeName() { ++changes; }
};

const ui::CMessageMap<CPaneDlg> CPaneDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap, {ui::OnEnChangeRow(301, &CPaneDlg::OnChangeName)}};

class ChildDialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ui::CDialogTemplate t;
        t.id = 9201;
        t.fontFace = "MS Sans Serif";
        t.pointSize = 8;
        t.cx = 250;
        t.cy = 62;
        t.controls = {
            {-1, CControlKind::Label, "Name", 7, 25, 229, 16, 0, 0, {}},
            {301, CControlKind::Edit, "", 7, 45, 100, 12, ui::WS_BORDER | ui::WS_TABSTOP, 0, {}},
        };
        ui::CResources::RegisterDialog(t);
    }
    // Turns the screen rectangle into the parent's client coordinates, so expectations do not
    // depend on where the top window lies. The window must have a parent.
    static CRect InParent(const ui::CWnd& w) {
        CRect r;
        w.GetWindowRect(r);
        w.GetParent()->ScreenToClient(r);
        return r;
    }
};

TEST_F(ChildDialogTest, LiesInItsParentSizedByItsOwnFont) {
    // The template font's metrics, computed here independently.
    QFont font("MS Sans Serif");
    // Points to pixels, rounded to nearest: 8 points at 96 dpi give (768 + 36) / 72 = 11.
    font.setPixelSize((8 * ui::GetScreenDeviceCaps(ui::LOGPIXELSY) + 36) / 72);
    QFontMetrics m(font);
    // Average letter width, rounded: an advance of 364 gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
    const int baseX =
        (m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    const int baseY = m.height();
    auto x = [&](int dlu) { return (dlu * baseX + 2) / 4; };
    auto y = [&](int dlu) { return (dlu * baseY + 4) / 8; };

    CPaneDlg pane;
    ASSERT_TRUE(pane.CreateChild(&top, {10, 20}));
    EXPECT_EQ(pane.GetParent(), &top);
    EXPECT_TRUE(pane.IsWindowVisible());
    EXPECT_EQ(InParent(pane), CRect(10, 20, 10 + x(250), 20 + y(62)));
    // Position and size are scaled and rounded separately. With baseX 6 the right edge is x(7) +
    // x(229) = 11 + 344 = 355, whereas x(236) would be 354.
    EXPECT_EQ(InParent(*pane.GetDlgItem(-1)), CRect(x(7), y(25), x(7) + x(229), y(25) + y(16)));
    EXPECT_EQ(pane.GetFontFamily(), QFontInfo(font).family().toStdString());

    // Initialised by its data exchange, and its controls talk to it.
    EXPECT_EQ(pane.GetDlgItemText(301), "first");
    // Filling the edit at the start may already have counted as a change, so the test measures the
    // difference: one for each of the two typed letters.
    const int before = pane.changes;
    ui::CUserInput::TypeText(*pane.GetDlgItem(301), "ab");
    EXPECT_EQ(pane.changes, before + 2);
    EXPECT_TRUE(pane.UpdateData(true));
    EXPECT_EQ(pane.m_strName, "firstab");

    // Not a second time while it is there; gone on CloseChild, its parent staying.
    EXPECT_FALSE(pane.CreateChild(&top, {0, 0}));
    // The object already has a window as a child, so a modal run is refused with -1 and the child
    // stays as it is.
    EXPECT_EQ(pane.DoModal(), -1);
    pane.CloseChild();
    EXPECT_FALSE(pane.HasWindow());
    EXPECT_TRUE(top.HasWindow());
    // The same object can be opened again once CloseChild has removed its window.
    EXPECT_TRUE(pane.CreateChild(&top, {0, 0}));
}

TEST_F(ChildDialogTest, NeedsATemplateAndAParentWindow) {
    // A CWnd object without a window behind it is as useless a parent as a null pointer, and both
    // are refused.
    ui::CWnd noWindow;
    CPaneDlg pane;
    EXPECT_FALSE(pane.CreateChild(&noWindow, {0, 0}));
    EXPECT_FALSE(pane.CreateChild(nullptr, {0, 0}));
    ui::CDialogBox missing(9299, nullptr);
    EXPECT_FALSE(missing.CreateChild(&top, {0, 0}));
    EXPECT_FALSE(missing.HasWindow());
}

}  // namespace
