// Every control of every dialog template as the open dialog shows it: in template order,
// its id, kind, rectangle (dialog units turned into pixels with the dialog's own font)
// and style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/StaticText.h"

namespace {

using ui::CRect;
namespace step = ui::step;

enum class Kind { Label, Group, Edit, Button, DefButton, Check, Radio, DropList, List };

// Gives the kinds as words, so that a mismatch in ExpectLayout prints as text and not as a bare
// enum value.
const char* Name(Kind k) {
    switch (k) {
        case Kind::Label:
            return "label";
        case Kind::Group:
            return "group box";
        case Kind::Edit:
            return "edit";
        case Kind::Button:
            return "push button";
        case Kind::DefButton:
            return "default push button";
        case Kind::Check:
            return "check box";
        case Kind::Radio:
            return "radio button";
        case Kind::DropList:
            return "drop-down list";
        case Kind::List:
            return "list view";
    }
    return "?";
}

// The low bits of a button's style say which kind of button it is.
constexpr unsigned kButtonKindBits = 0x0F;

// Tells controls apart by their class first and by style bits only at the end, where just the
// buttons of the table should be left. A window of some other class would also come out as a push
// button or whatever its low bits say.
Kind KindOf(ui::CWnd* w) {
    if (dynamic_cast<ui::CStaticText*>(w)) {
        return Kind::Label;
    }
    if (dynamic_cast<ui::CGroupBox*>(w)) {
        return Kind::Group;
    }
    if (dynamic_cast<ui::CEditBox*>(w)) {
        return Kind::Edit;
    }
    if (dynamic_cast<ui::CDropList*>(w)) {
        return Kind::DropList;
    }
    if (dynamic_cast<ui::CReportList*>(w)) {
        return Kind::List;
    }
    switch (w->GetStyle() & kButtonKindBits) {
        case ui::BS_DEFPUSHBUTTON:
            return Kind::DefButton;
        case ui::BS_AUTOCHECKBOX:
            return Kind::Check;
        case ui::BS_AUTORADIOBUTTON:
            return Kind::Radio;
        default:
            return Kind::Button;
    }
}

// One expected control. The id alone does not identify it, because -1 is used for several labels
// of the same template; its position in the list does.
struct Control {
    int id;
    Kind kind;
    CRect dlu;  // x, y, width, height as the template gives them
    // Written without the child and visible bits and, for buttons, without the kind bits, because
    // ExpectLayout strips those before comparing.
    unsigned style;
    // Zero unless a row gives a value; only the list view does, for its sunken edge.
    unsigned exStyle = 0;
};

// One expected dialog. The size cx by cy is that of the client area in dialog units, and the
// controls stand in template order.
struct Template {
    int id;
    std::string font;
    int points;
    int cx, cy;
    std::vector<Control> controls;
};

constexpr unsigned kTab = ui::WS_TABSTOP;
// The bits that the single-line edit boxes have in common; rows add the password or read-only bit
// to them.
constexpr unsigned kLine = ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP;

// Lets the table be written with width and height although CRect holds edges: Dlu(10, 25, 90, 14)
// gives left 10, top 25, right 100 and bottom 39.
CRect Dlu(int x, int y, int cx, int cy) {
    return {x, y, x + cx, y + cy};
}

// The expected layout, to be changed together with the dialog templates. ExpectLayout pairs row i
// with child window i and compares the counts, so a control that is added, removed or moved in the
// order needs the same change here.
std::vector<Template> Templates() {
    using K = Kind;
    return {
        {120,
         KO("굴림"),
         9,
         179,
         55,
         {
             {-1, K::Label, Dlu(10, 10, 70, 8), 0},
             {121, K::Edit, Dlu(10, 25, 90, 14), kLine},
             {1, K::DefButton, Dlu(115, 9, 50, 14), kTab},
             {2, K::Button, Dlu(115, 25, 50, 14), kTab},
         }},
        {130,
         KO("굴림"),
         9,
         187,
         155,
         {
             {-1, K::Label, Dlu(5, 10, 80, 8), 0},
             {131, K::Edit, Dlu(5, 20, 80, 14), kLine},
             {-1, K::Label, Dlu(5, 45, 60, 8), 0},
             {138, K::Edit, Dlu(5, 55, 160, 14), kLine},
             {-1, K::Label, Dlu(5, 80, 70, 8), 0},
             {135, K::Group, Dlu(10, 85, 145, 35), 0},
             {133, K::Radio, Dlu(20, 95, 30, 10), ui::WS_GROUP | kTab},
             {134, K::Radio, Dlu(20, 105, 40, 10), 0},
             {137, K::Label, Dlu(75, 105, 35, 8), ui::WS_GROUP},
             {136, K::Edit, Dlu(110, 100, 40, 14), kLine | ui::ES_PASSWORD},
             {-1, K::Label, Dlu(5, 135, 42, 8), 0},
             {132, K::DropList, Dlu(60, 130, 25, 30), ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL | kTab},
             {-1, K::Label, Dlu(90, 135, 8, 8), 0},
             {1, K::DefButton, Dlu(130, 7, 50, 14), kTab},
             {2, K::Button, Dlu(130, 24, 50, 14), kTab},
         }},
        {140,
         KO("굴림"),
         9,
         259,
         69,
         {
             {141, K::Label, Dlu(10, 10, 157, 8), 0},
             {142, K::Edit, Dlu(10, 25, 235, 14), kLine},
             {1, K::DefButton, Dlu(135, 45, 50, 14), kTab},
             {2, K::Button, Dlu(190, 45, 50, 14), kTab},
         }},
        {150,
         KO("굴림"),
         9,
         273,
         247,
         {
             {151, K::List, Dlu(7, 7, 259, 204),
              ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::LVS_SORTASCENDING |
                  ui::WS_BORDER | kTab,
              ui::WS_EX_CLIENTEDGE},
             {1, K::DefButton, Dlu(78, 226, 50, 14), kTab},
             {2, K::Button, Dlu(143, 226, 50, 14), kTab},
         }},
        {160,
         KO("굴림"),
         9,
         187,
         55,
         {
             {1, K::DefButton, Dlu(130, 7, 50, 14), kTab},
             {2, K::Button, Dlu(130, 24, 50, 14), kTab},
             {161, K::Edit, Dlu(7, 7, 117, 41),
              ui::ES_MULTILINE | ui::ES_READONLY | ui::WS_BORDER | kTab},
         }},
        {170,
         KO("굴림"),
         9,
         187,
         123,
         {
             {1, K::DefButton, Dlu(36, 99, 50, 14), kTab},
             {172, K::Edit, Dlu(5, 35, 175, 52),
              ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::WS_BORDER | kTab},
             {2, K::Button, Dlu(101, 99, 50, 14), kTab},
             {171, K::Edit, Dlu(5, 10, 64, 14), kLine | ui::ES_READONLY},
             {175, K::Label, Dlu(69, 12, 100, 13), 0},
         }},
        {180,
         KO("굴림"),
         9,
         169,
         115,
         {
             {181, K::Edit, Dlu(12, 18, 86, 22), ui::ES_MULTILINE | ui::ES_READONLY | kTab},
             {1, K::DefButton, Dlu(110, 10, 50, 14), kTab},
             {2, K::Button, Dlu(110, 26, 50, 14), kTab},
             {183, K::Button, Dlu(110, 45, 50, 14), kTab},
             {182, K::Check, Dlu(10, 50, 80, 10), kTab},
             {186, K::Group, Dlu(10, 75, 150, 31), 0},
             {185, K::Edit, Dlu(15, 85, 140, 14), kLine},
         }},
        {190,
         KO("굴림"),
         9,
         154,
         49,
         {
             {-1, K::Label, Dlu(10, 10, 60, 8), 0},
             {191, K::Edit, Dlu(10, 25, 70, 14), kLine | ui::ES_PASSWORD},
             {1, K::DefButton, Dlu(95, 10, 50, 14), kTab},
             {2, K::Button, Dlu(95, 25, 50, 14), kTab},
         }},
        {200,
         "MS Sans Serif",
         8,
         250,
         62,
         {
             {-1, K::Label, Dlu(7, 25, 229, 16), 0},
         }},
        {210,
         KO("굴림"),
         9,
         150,
         77,
         {
             {1, K::DefButton, Dlu(49, 56, 50, 14), kTab},
             {211, K::Label, Dlu(7, 7, 136, 12), 0},
             {-1, K::Label, Dlu(7, 24, 40, 8), 0},
             {212, K::Edit, Dlu(7, 35, 136, 12), kLine | ui::ES_READONLY},
         }},
    };
}

// GetWindowRect gives screen coordinates, which depend on where the dialog was placed. Taking them
// back to the dialog's client area makes them comparable with the converted template rectangles.
CRect InDialog(const ui::CWnd& child, const ui::CDialogBox& dialog) {
    CRect r;
    child.GetWindowRect(r);
    dialog.ScreenToClient(r);
    return r;
}

// The open dialog against its row of the table.
void ExpectLayout(ui::CDialogDriver& d, const Template& t) {
    ui::CDialogBox& box = d.Dialog();
    // A fatal check leaves this function only; the test then goes on to the next step and the next
    // template. It is needed here because the pointer is used right below.
    ASSERT_NE(box.GetTemplate(), nullptr);
    EXPECT_EQ(box.GetTemplate()->fontFace, t.font);
    EXPECT_EQ(box.GetTemplate()->pointSize, t.points);
    // Compares the client area, since the template size does not count the caption and the frame.
    EXPECT_EQ(dialogtest::ClientRect(d), dialogtest::Pixels(d, {0, 0, t.cx, t.cy}));
    const std::vector<ui::CWnd*> children = box.GetChildWindows();
    // Has to be fatal: the loop uses the index of a child to read t.controls, and with more
    // children than rows it would run past the end.
    ASSERT_EQ(children.size(), t.controls.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Control& c = t.controls[i];
        ui::CWnd* w = children[i];
        // Names the position as well as the id, as an id of -1 would not tell which label failed.
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(c.id));
        EXPECT_EQ(w->GetDlgCtrlID(), c.id);
        // One side is made a std::string so that the texts are compared and not the addresses of
        // two C strings.
        EXPECT_EQ(Name(KindOf(w)), std::string(Name(c.kind)));
        // Position, width and height are checked apart, so that the height can be left out for a
        // drop-down list while the rest is still compared.
        const CRect want = dialogtest::Pixels(d, c.dlu);
        const CRect got = InDialog(*w, box);
        EXPECT_EQ(got.TopLeft(), want.TopLeft());
        EXPECT_EQ(got.Width(), want.Width());
        // Closed, a drop-down list is one line high; the template's height is the open
        // list's.
        if (c.kind != Kind::DropList) {
            EXPECT_EQ(got.Height(), want.Height());
        }
        // Each control of an open dialog is a child and normally visible, so the table leaves
        // these bits out. A push button with child, visible and tab stop bits comes down to kTab.
        unsigned style = w->GetStyle() & ~(ui::WS_CHILD | ui::WS_VISIBLE);
        // The kind was already compared through KindOf, so only the other bits of a button, such
        // as the group and tab stop bits, are left for the comparison.
        if (dynamic_cast<ui::CButton*>(w)) {
            style &= ~kButtonKindBits;
        }
        // The actual value is repeated in hexadecimal, where single style bits are easier to read
        // than in the decimal output.
        EXPECT_EQ(style, c.style) << std::hex << style;
        EXPECT_EQ(w->GetExStyle(), c.exStyle);
    }
}

using TemplateLayoutTest = dialogtest::DialogFixture;

TEST_F(TemplateLayoutTest, EveryControlInItsPlaceWithItsStyle) {
    for (const Template& t : Templates()) {
        SCOPED_TRACE("template " + std::to_string(t.id));
        // A plain dialog box made from the template id, not the program's own dialog class, so
        // that no class code has moved or resized anything. The kick dialog is therefore measured
        // at its full 169 by 115 units, although CKickDlg opens it collapsed.
        ui::CDialogBox dlg(t.id, &owner);
        runner.ExpectDialog(t.id, {step::Inspect([&](ui::CDialogDriver& d) { ExpectLayout(d, t); }),
                                   step::CloseBox()});
        dlg.DoModal();
        // The text after the check is evaluated only when it fails, and then the list has a first
        // entry.
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        // One runner serves all rounds; clearing it keeps the errors of one template from failing
        // the following ones.
        runner.Clear();
    }
}

}  // namespace
