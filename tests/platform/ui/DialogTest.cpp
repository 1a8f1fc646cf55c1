/*
 * Runs modal dialogs built from in-memory templates and checks their layout, data exchange,
 * notifications and results. A template is registered under an id, and a dialog class opens by
 * that id; DoDataExchange moves values between members and controls as the dialog opens and when
 * OK is accepted. In the DialogTest cases a scripted runner answers DoModal, so steps have to be
 * queued with ExpectDialog before the call; they run while the dialog is open, and problems
 * collect in Errors(). One test uses Qt's own nested loop instead and posts its input beforehand.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/UserInput.h"

namespace {

using ui::CControlKind;
using ui::CRect;
using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

constexpr unsigned kEditStyle = ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL;

// A dialog like the nickname dialog: one edit with a byte limit, OK only with text.
ui::CDialogTemplate NicknameTemplate() {
    ui::CDialogTemplate t;
    t.id = 9120;
    t.caption = KO("대화명");
    t.fontFace = KO("굴림");
    t.pointSize = 9;
    t.cx = 179;
    t.cy = 55;
    // The order here is the tab order. The label has no WS_TABSTOP, so edit 121 is the first stop
    // and gets the focus on opening.
    t.controls = {
        {-1, CControlKind::Label, KO("대화명 :"), 10, 10, 70, 8, 0, 0, {}},
        {121, CControlKind::Edit, "", 10, 25, 90, 14, kEditStyle, 0, {}},
        {IDOK,
         CControlKind::PushButton,
         KO("확인"),
         115,
         9,
         50,
         14,
         ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP,
         0,
         {}},
        {IDCANCEL, CControlKind::PushButton, KO("취소"), 115, 25, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    return t;
}

// The constructor passes template id 9120, so NicknameTemplate has to be registered before
// DoModal. The members stay readable after the dialog has closed, which is how the tests see the
// result.
class CNickDlg : public ui::CDialogBox {
public:
    explicit CNickDlg(ui::CWnd* owner) : CDialogBox(9120, owner) {}
    static const ui::CMessageMap<CNickDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

    ui::CButton m_btnOK;
    ui::CEditBox m_edtNickname;
    std::string m_strNickname;
    int changes = 0;

protected:
    // One list serves both directions. The Control lines attach m_btnOK and m_edtNickname to their
    // windows, and the Text line moves the nickname and sets its limit of 12 bytes.
    void DoDataExchange(ui::CDataExchange& dx) override {
        dx.Control(IDOK, m_btnOK);
        dx.Control(121, m_edtNickname);
        dx.Text(121, m_strNickname, 12);
    }
    bool OnInitDialog() override {
        // The base call comes first, because m_btnOK can be used only once the data exchange has
        // attached it to its control.
        CDialogBox::OnInitDialog();
        m_btnOK.EnableWindow(!m_strNickname.empty());
        return true;
    }
    void OnChangeNickname() {
        ++changes;
        // Asks the edit itself, because m_strNickname still holds the value from the last exchange
        // while the user types.
        m_btnOK.EnableWindow(!m_edtNickname.GetWindowText().empty());
    }
};

// Naming the base map lets messages without a row here go on to CDialogBox, which handles the
// rest.
const ui::CMessageMap<CNickDlg> CNickDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap, {ui::OnEnChangeRow(121, &CNickDlg::OnChangeNickname)}};

class DialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Registered for each test here, since a dialog whose template is unknown does not open
        // and DoModal returns -1.
        ui::CResources::RegisterDialog(NicknameTemplate());
    }
    // Lives as long as the test, so its queue, its errors and its record of dialogs start empty. A
    // test that opens several dialogs either adds up the counts or calls Clear between them.
    ui::CScriptedModalRunner runner;
};

TEST_F(DialogTest, TemplateInDialogUnitsBecomesPixelsOfTheDialogFont) {
    // The dialog font's own metrics, computed here independently.
    QFont font("NanumGothic");
    // Rounds points to whole pixels: 9 points at 96 dpi give (864 + 36) / 72 = 12. The template
    // names another face, so the test also relies on NanumGothic being the font the dialog is
    // really laid out in.
    font.setPixelSize((9 * ui::GetScreenDeviceCaps(ui::LOGPIXELSY) + 36) / 72);
    QFontMetrics m(font);
    int baseX =
        (m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    int baseY = m.height();
    // Adding half the divisor rounds to nearest. With a base width of 7, the dialog's 179 units
    // become (1253 + 2) / 4 = 313 pixels.
    auto px = [](int dlu, int base, int div) { return (dlu * base + div / 2) / div; };

    // Filled by the step while the dialog is open and compared after DoModal, when its windows are
    // gone. They are declared out here because the step captures them by reference.
    CRect client;
    CRect edit;
    ui::CPoint editAt;
    runner.ExpectDialog(9120, {step::Inspect([&](ui::CDialogDriver& d) {
                                   d.Dialog().GetClientRect(client);
                                   d.Dialog().GetDlgItem(121)->GetWindowRect(edit);
                                   editAt = edit.TopLeft();
                                   // GetWindowRect gives screen coordinates, while template
                                   // positions count from the dialog's client corner, so the point
                                   // has to be converted before it is compared.
                                   d.Dialog().ScreenToClient(editAt);
                                   EXPECT_EQ(d.Dialog().GetWindowText(), KO("대화명"));
                                   EXPECT_EQ(d.FocusedId(), 121);  // first tab stop
                                   EXPECT_FALSE(d.IsEnabled(IDOK));
                               }),
                               step::Click(IDCANCEL)});
    CNickDlg dlg(&top);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(client.Width(), px(179, baseX, 4));
    EXPECT_EQ(client.Height(), px(55, baseY, 8));
    EXPECT_EQ(editAt, (ui::CPoint{px(10, baseX, 4), px(25, baseY, 8)}));
    EXPECT_EQ(edit.Width(), px(90, baseX, 4));
    EXPECT_EQ(edit.Height(), px(14, baseY, 8));
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

TEST_F(DialogTest, MapDialogRectAgreesWithThePlacedControls) {
    CNickDlg dlg(&top);
    // The edit's template rectangle given by its edges: 10 + 90 = 100 on the right and 25 + 14 =
    // 39 at the bottom.
    CRect closed(10, 25, 100, 39);
    // The units depend on the dialog's font, so without a window the call returns false and has to
    // leave the rectangle as it was.
    EXPECT_FALSE(dlg.MapDialogRect(closed));  // no font before the dialog opens
    EXPECT_EQ(closed, CRect(10, 25, 100, 39));
    runner.ExpectDialog(9120, {step::Inspect([](ui::CDialogDriver& d) {
                                   CRect edit(10, 25, 100, 39);
                                   ASSERT_TRUE(d.Dialog().MapDialogRect(edit));
                                   CRect placed;
                                   d.Dialog().GetDlgItem(121)->GetWindowRect(placed);
                                   d.Dialog().ScreenToClient(placed);
                                   EXPECT_EQ(edit, placed);
                                   // The template size describes the client area and not the outer
                                   // frame, so mapping 179 by 55 has to give GetClientRect
                                   // exactly.
                                   CRect whole(0, 0, 179, 55);
                                   ASSERT_TRUE(d.Dialog().MapDialogRect(whole));
                                   CRect client;
                                   d.Dialog().GetClientRect(client);
                                   EXPECT_EQ(whole, client);
                               }),
                               step::Click(IDCANCEL)});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

TEST_F(DialogTest, EditLimitCountsCp949Bytes) {
    runner.ExpectDialog(
        9120, {step::Type(121, KO("가나다라마바사")), step::Inspect([](ui::CDialogDriver& d) {
                   EXPECT_EQ(d.Text(121), KO("가나다라마바"));  // 12 bytes; the 7th refused
                   EXPECT_TRUE(d.IsEnabled(IDOK));
               }),
               step::Click(IDOK)});
    CNickDlg dlg(&top);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNickname, KO("가나다라마바"));
    // The refused seventh syllable raises no change notification; otherwise the count would be 7.
    EXPECT_EQ(dlg.changes, 6);                    // one per accepted character
    EXPECT_FALSE(dlg.m_edtNickname.HasWindow());  // gone with the dialog

    // Latin letters count one byte each: twelve fit, a mixed text to its byte limit.
    runner.ExpectDialog(9120, {step::Type(121, "abcdefghijklmn"), step::Click(IDOK)});
    CNickDlg latin(&top);
    EXPECT_EQ(latin.DoModal(), IDOK);
    // Fourteen letters were typed, and the last two no longer fit into 12 bytes.
    EXPECT_EQ(latin.m_strNickname, "abcdefghijkl");
    // Five letters and three syllables take 5 + 6 = 11 bytes. A fourth syllable would need 13, and
    // it is refused whole instead of being cut in half.
    runner.ExpectDialog(9120, {step::Type(121, "abcde" + KO("가나다라")), step::Click(IDOK)});
    CNickDlg mixed(&top);
    EXPECT_EQ(mixed.DoModal(), IDOK);
    EXPECT_EQ(mixed.m_strNickname,
              "abcde" + KO("가나다"));  // 11 bytes: the next syllable needs two
    EXPECT_TRUE(runner.Errors().empty());
}

TEST_F(DialogTest, TooLongTextOnOkShowsTheNoticeAndKeepsTheDialogOpen) {
    CNickDlg dlg(&top);
    // The byte limit stops typing but not text set from the program, so this is the way to reach
    // the check made on OK.
    dlg.m_strNickname = KO("일곱글자의이름");  // 14 bytes, set by the program
    // The first OK fails the length check, so the dialog stays open with the focus back in the
    // edit. The text is cleared before typing, since Type adds to what is there. The second OK
    // passes, all within one DoModal.
    runner.ExpectDialog(
        9120, {step::Inspect([](ui::CDialogDriver& d) { EXPECT_TRUE(d.IsEnabled(IDOK)); }),
               step::Click(IDOK), step::Inspect([](ui::CDialogDriver& d) {
                   EXPECT_TRUE(d.IsOpen());
                   EXPECT_EQ(d.FocusedId(), 121);
               }),
               step::ClearText(121), step::Type(121, KO("짧은이름")), step::Click(IDOK)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNickname, KO("짧은이름"));
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, "Please enter no more than 12 characters.");
    // The notice belongs to the dialog and not to its owner window, so it is modal over the dialog
    // it concerns.
    EXPECT_EQ(runner.MessageBoxes()[0].owner, &dlg);
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

TEST_F(DialogTest, CancelPathsAndRunnerErrors) {
    struct Case {
        const char* what;
        std::vector<ui::CDialogStep> steps;
        int result;
        // How many entries the runner should record for the row. A script that ends with the
        // dialog still open counts as one, and the runner then cancels the dialog.
        std::size_t errors;
    };
    std::vector<Case> cases;
    cases.push_back({"Escape", {step::Type(121, "kim"), step::PressEscape()}, IDCANCEL, 0});
    cases.push_back({"close box", {step::CloseBox()}, IDCANCEL, 0});
    // A newline in typed text acts as the Enter key, and the edit is not multi-line, so it reaches
    // the default button. That button is enabled by then, because "kim" has already raised the
    // change notification.
    cases.push_back({"Enter presses the default button", {step::Type(121, "kim\n")}, IDOK, 0});
    cases.push_back(
        {"Enter in the edit", {step::Type(121, "kim"), step::PressEnter(121)}, IDOK, 0});
    // With no text OK is disabled, so Enter does nothing. The script then runs out, which gives
    // the one error and the cancel.
    cases.push_back(
        {"Enter with the default button disabled", {step::PressEnter(121)}, IDCANCEL, 1});
    cases.push_back({"left open", {step::Type(121, "kim")}, IDCANCEL, 1});
    // Two errors: one for the click on a disabled button and one for the dialog left open
    // afterwards.
    cases.push_back({"a disabled button cannot be clicked", {step::Click(IDOK)}, IDCANCEL, 2});
    // Not const, because the steps are moved out of each row; a row can be used only once.
    for (Case& c : cases) {
        // Drops the errors and dialogs of the row before, so the counts below belong to this row
        // alone.
        runner.Clear();
        runner.ExpectDialog(9120, std::move(c.steps));
        CNickDlg dlg(&top);
        EXPECT_EQ(dlg.DoModal(), c.result) << c.what;
        EXPECT_EQ(runner.Errors().size(), c.errors) << c.what;
        ASSERT_EQ(runner.Dialogs().size(), 1u);
        EXPECT_EQ(runner.Dialogs()[0].result, c.result);
    }

    // No answer queued, or one for another dialog: cancelled at once and recorded.
    runner.Clear();
    CNickDlg unexpected(&top);
    unexpected.m_strNickname = "kim";
    EXPECT_EQ(unexpected.DoModal(), IDCANCEL);
    // Cancelling does not copy controls back, so the member keeps what the program set.
    EXPECT_EQ(unexpected.m_strNickname, "kim");
    // The queued answer names dialog 130 while 9120 opens. It is not used for the wrong dialog,
    // and the mismatch is recorded as an error.
    runner.ExpectDialog(130, {step::Click(IDOK)});
    CNickDlg other(&top);
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    ASSERT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_FALSE(runner.Dialogs()[0].expected);
    EXPECT_FALSE(runner.Dialogs()[1].expected);
    EXPECT_EQ(runner.Errors().size(), 2u);

    // A template nobody registered.
    ui::CDialogBox missing(4711, &top);
    // -1 means the dialog was not opened, which keeps it apart from IDCANCEL.
    EXPECT_EQ(missing.DoModal(), -1);
}

// Radio group, check box, drop-down list, multi-line and read-only edits, resizing.
ui::CDialogTemplate KindsTemplate() {
    ui::CDialogTemplate t;
    t.id = 9130;
    t.caption = "kinds";
    t.fontFace = KO("굴림");
    t.cx = 187;
    t.cy = 155;
    std::vector<std::string> capacities;
    // Nineteen items, "2" to "20", so the item's text is its index plus 2: index 2 shows "4" and
    // index 18 is the last.
    for (int i = 2; i <= 20; ++i) {
        capacities.push_back(std::to_string(i));
    }
    // WS_GROUP on radio button 133 starts the group and WS_GROUP on label 137 ends it, so 133 and
    // 134 exclude each other. Taking the style off the label would let the group run on into the
    // controls after it.
    t.controls = {
        {135, CControlKind::GroupBox, "", 10, 85, 145, 35, 0, 0, {}},
        {133,
         CControlKind::RadioButton,
         KO("공개"),
         20,
         95,
         30,
         10,
         ui::WS_GROUP | ui::WS_TABSTOP,
         0,
         {}},
        {134, CControlKind::RadioButton, KO("비공개"), 20, 105, 40, 10, 0, 0, {}},
        {137, CControlKind::Label, KO("비밀번호 : "), 75, 105, 35, 8, ui::WS_GROUP, 0, {}},
        {136, CControlKind::Edit, "", 110, 100, 40, 14, kEditStyle | ui::ES_PASSWORD, 0, {}},
        {132, CControlKind::DropList, "", 60, 130, 25, 30, ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL, 0,
         capacities},
        {182, CControlKind::CheckBox, KO("대화 거부하기"), 10, 50, 80, 10, ui::WS_TABSTOP, 0, {}},
        {172,
         CControlKind::Edit,
         "",
         5,
         35,
         175,
         12,
         ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::WS_BORDER | ui::WS_TABSTOP,
         0,
         {}},
        {181,
         CControlKind::Edit,
         "",
         12,
         18,
         86,
         12,
         ui::ES_MULTILINE | ui::ES_READONLY | ui::WS_TABSTOP,
         0,
         {}},
        {IDOK,
         CControlKind::PushButton,
         "OK",
         130,
         7,
         50,
         14,
         ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP,
         0,
         {}},
        {IDCANCEL, CControlKind::PushButton, "Cancel", 130, 24, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    return t;
}

class CKindsDlg : public ui::CDialogBox {
public:
    explicit CKindsDlg(ui::CWnd* owner) : CDialogBox(9130, owner) {}
    static const ui::CMessageMap<CKindsDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

    // Index within the radio group: 0 is button 133, 1 is button 134 and -1 means none is checked.
    int m_nKind = 0;
    int m_nCapacity = 2;
    bool m_bRefuse = false;
    std::string m_strPassword;
    std::string m_strNote;
    std::string m_strPrompt = "prompt";
    std::vector<std::string> clicks;
    // The outer rectangle before the dialog shrinks itself, kept so that the test can check that
    // position and width are unchanged.
    ui::CRect openedRect;

protected:
    // The password is limited to 4 bytes and the note to 200, while the read-only prompt has no
    // limit. The radio group is addressed by its first button, 133.
    void DoDataExchange(ui::CDataExchange& dx) override {
        dx.Text(136, m_strPassword, 4);
        dx.Text(172, m_strNote, 200);
        dx.Text(181, m_strPrompt);
        dx.Radio(133, m_nKind);
        dx.DropIndex(132, m_nCapacity);
        dx.Check(182, m_bRefuse);
    }
    bool OnInitDialog() override {
        CDialogBox::OnInitDialog();
        // The kick dialog's way of hiding its lower part: 75 pixels off its outer rectangle.
        ui::CRect r;
        GetWindowRect(r);
        openedRect = r;
        // Only the height changes. It works on screen coordinates, as GetWindowRect returned them.
        MoveWindow(r.left, r.top, r.Width(), r.Height() - 75);
        return true;
    }
    void OnPublic() { clicks.push_back("public"); }
    void OnPrivate() { clicks.push_back("private"); }
};

const ui::CMessageMap<CKindsDlg> CKindsDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnBnClickedRow(133, &CKindsDlg::OnPublic),
        ui::OnBnClickedRow(134, &CKindsDlg::OnPrivate),
    }};

TEST_F(DialogTest, RadioCheckDropListAndEditKindsBothWays) {
    ui::CResources::RegisterDialog(KindsTemplate());
    CKindsDlg dlg(&top);
    dlg.m_nKind = 1;
    dlg.m_nCapacity = 2;
    // Captures dlg by reference to reach openedRect, which OnInitDialog has filled by the time
    // this step runs.
    runner.ExpectDialog(9130, {step::Inspect([&](ui::CDialogDriver& d) {
                                   EXPECT_EQ(d.CheckState(134), ui::BST_CHECKED);
                                   EXPECT_EQ(d.CheckState(133), ui::BST_UNCHECKED);
                                   EXPECT_EQ(d.Selection(132), 2);
                                   EXPECT_EQ(d.Text(132), "4");  // the selected item's text
                                   EXPECT_TRUE(d.IsReadOnly(181));
                                   EXPECT_EQ(d.Text(181), "prompt");
                                   EXPECT_EQ(d.WindowRect().Height(), dlg.openedRect.Height() - 75);
                                   EXPECT_EQ(d.WindowRect().Width(), dlg.openedRect.Width());
                                   EXPECT_EQ(d.WindowRect().TopLeft(), dlg.openedRect.TopLeft());
                               }),
                               step::Click(133), step::Type(136, "12345"),
                               step::SelectItem(132, 18), step::SetChecked(182, true),
                               step::Type(172, "one\ntwo"), step::Inspect([](ui::CDialogDriver& d) {
                                   EXPECT_EQ(d.CheckState(134),
                                             ui::BST_UNCHECKED);    // one of a group
                                   // Type returns false and the runner also records an error,
                                   // which is the single one expected after the dialog has closed.
                                   EXPECT_FALSE(d.Type(181, "x"));  // read-only: refused
                               }),
                               step::Click(IDOK)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nKind, 0);
    EXPECT_EQ(dlg.m_nCapacity, 18);
    EXPECT_TRUE(dlg.m_bRefuse);
    EXPECT_EQ(dlg.m_strPassword, "1234");  // four bytes at most
    EXPECT_EQ(dlg.m_strNote, "one\ntwo");  // Enter is a new line here
    // Checking 134 from m_nKind at the start is no click, and neither is its unchecking when 133
    // is pressed, so just one entry appears.
    EXPECT_EQ(dlg.clicks, (std::vector<std::string>{"public"}));
    ASSERT_EQ(runner.Errors().size(), 1u);  // the refused typing, recorded

    // Nothing checked and nothing selected read back as -1.
    runner.Clear();
    CKindsDlg none(&top);
    none.m_nKind = -1;
    // Index 40 lies beyond the nineteen items, so nothing gets selected and the exchange reads
    // back -1 instead of 40.
    none.m_nCapacity = 40;
    runner.ExpectDialog(9130, {step::Click(IDOK)});
    EXPECT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(none.m_nKind, -1);
    EXPECT_EQ(none.m_nCapacity, -1);
}

// A list view in a dialog, attached to a list object of the dialog's.
class CPickList : public ui::CReportList {
public:
    static const ui::CMessageMap<CPickList> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    // Row under the latest press of either button, -1 for none. The dialog reads it in its click
    // handler and on OK, so it has to be set before the dialog is notified.
    int clickedRow = -1;
    bool hookRan = false;

protected:
    // Runs just for windows the object creates itself. Here the dialog template has already made
    // the control and the object is attached to it afterwards, so hookRan has to stay false.
    bool PreCreateWindow(ui::CCreateStruct& cs) override {
        hookRan = true;
        return CReportList::PreCreateWindow(cs);
    }
    void OnLButtonDown(unsigned f, ui::CPoint p) {
        // Recorded before the base handler runs, because the base handling leads to the click
        // notification. In the other order OnClickList would see the row of the previous press.
        clickedRow = HitTest(p);
        CReportList::OnLButtonDown(f, p);
    }
    void OnRButtonDown(unsigned f, ui::CPoint p) {
        // A right press moves clickedRow too, but the dialog gets no NM_CLICK for it, so its OK
        // button keeps its state.
        clickedRow = HitTest(p);
        CReportList::OnRButtonDown(f, p);
    }
};
const ui::CMessageMap<CPickList> CPickList::kMessageMap{
    &ui::CReportList::kMessageMap,
    {ui::OnLButtonDownRow(&CPickList::OnLButtonDown),
     ui::OnRButtonDownRow(&CPickList::OnRButtonDown)}};

class CPickDlg : public ui::CDialogBox {
public:
    explicit CPickDlg(ui::CWnd* owner) : CDialogBox(9150, owner) {}
    static const ui::CMessageMap<CPickDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    CPickList m_lstUsers;
    std::string m_strNickname;
    std::vector<int> clicksSeen;
    int extraRows = 0;

protected:
    bool OnInitDialog() override {
        // Attaches the object to the template's list first; the column and the rows below need
        // that window.
        m_lstUsers.SubclassDlgItem(151, this);
        m_lstUsers.InsertColumn(0, "nick", 110);
        // Inserted at 0 each time, but the list's ascending sort style decides the place, so the
        // rows end up as ahn, bae, cho.
        for (const char* n : {"cho", "ahn", "bae"}) {
            m_lstUsers.InsertItem(0, n);
        }
        for (int i = 0; i < extraRows; ++i) {
            // Starting at 1000 keeps the numbers at four digits, so sorting them as text gives the
            // same order as sorting by number.
            m_lstUsers.InsertItem(0, "user" + std::to_string(1000 + i));
        }
        GetDlgItem(IDOK)->EnableWindow(false);
        return true;
    }
    void OnClickList() {
        clicksSeen.push_back(m_lstUsers.clickedRow);
        // OK follows the last left click: enabled on a row, disabled again when the click hits
        // empty space.
        GetDlgItem(IDOK)->EnableWindow(m_lstUsers.clickedRow != -1);
    }
    void OnDblClkList() { OnOK(); }
    // Takes the name from the pressed row and not from the selection. For row -1 the text is
    // empty, so a message is shown, and the dialog stays open because EndDialog is not called.
    // Double clicks come through here as well.
    void OnOK() override {
        m_strNickname = m_lstUsers.GetItemText(m_lstUsers.clickedRow, 0);
        if (!m_strNickname.empty()) {
            EndDialog(IDOK);
        } else {
            MessageBox(KO("초대하실 상대를 목록에서 선택하세요"), KO("초대하기"));
        }
    }
};
const ui::CMessageMap<CPickDlg> CPickDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnNotifyRow(ui::NM_CLICK, 151, &CPickDlg::OnClickList),
        ui::OnNotifyRow(ui::NM_DBLCLK, 151, &CPickDlg::OnDblClkList),
    }};

ui::CDialogTemplate PickTemplate() {
    ui::CDialogTemplate t;
    t.id = 9150;
    t.caption = KO("초대하기");
    t.fontFace = KO("굴림");
    t.cx = 273;
    t.cy = 247;
    t.controls = {
        {151,
         CControlKind::ListView,
         "",
         7,
         7,
         259,
         204,
         ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::LVS_SORTASCENDING |
             ui::WS_BORDER | ui::WS_TABSTOP,
         ui::WS_EX_CLIENTEDGE,
         {}},
        {IDOK,
         CControlKind::PushButton,
         KO("초대하기"),
         78,
         226,
         50,
         14,
         ui::BS_DEFPUSHBUTTON,
         0,
         {}},
        {IDCANCEL, CControlKind::PushButton, KO("취소"), 143, 226, 50, 14, 0, 0, {}},
    };
    return t;
}

TEST_F(DialogTest, AttachedListSeesPressesBeforeTheDialogHearsOfThem) {
    ui::CResources::RegisterDialog(PickTemplate());

    // Clicking row 1 enables OK and clicking empty space disables it. The double click on empty
    // space goes to OnOK, which shows the message and keeps the dialog open. The last double
    // click, on row 2, closes it.
    runner.ExpectDialog(
        9150, {step::ClickRow(151, 1), step::ClickRow(151, -1), step::DoubleClickRow(151, -1),
               step::Inspect([](ui::CDialogDriver& d) {
                   EXPECT_TRUE(d.IsOpen());
                   EXPECT_FALSE(d.IsEnabled(IDOK));
               }),
               step::DoubleClickRow(151, 2)});
    CPickDlg dlg(&top);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNickname, "cho");  // sorted: ahn, bae, cho
    EXPECT_FALSE(dlg.m_lstUsers.hookRan);
    // A double click also delivers one NM_CLICK, so the two clicks and two double clicks give four
    // entries.
    EXPECT_EQ(dlg.clicksSeen, (std::vector<int>{1, -1, -1, 2}));
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, KO("초대하기"));
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

TEST_F(DialogTest, ARightClickReachesTheListButNotTheDialogsClickHandler) {
    ui::CResources::RegisterDialog(PickTemplate());
    // The right press on empty space sets clickedRow to -1 and clears the selection but leaves OK
    // enabled, so the first OK ends in the message box. The right press on row 1 sets clickedRow
    // to 1, and the second OK returns "bae".
    runner.ExpectDialog(9150, {step::ClickRow(151, 0), step::RightClickRow(151, -1),
                               step::Inspect([](ui::CDialogDriver& d) {
                                   EXPECT_TRUE(d.IsEnabled(IDOK));  // no NM_CLICK came
                                   EXPECT_EQ(d.Selection(151), -1);
                               }),
                               step::Click(IDOK), step::RightClickRow(151, 1), step::Click(IDOK)});
    CPickDlg dlg(&top);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.clicksSeen, (std::vector<int>{0}));
    EXPECT_EQ(dlg.m_strNickname, "bae");
    EXPECT_EQ(runner.MessageBoxes().size(), 1u);  // OK while the press hit no row
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

}  // namespace

namespace {

// The application's own runner: Qt's nested loop, ended by what the loop delivers.
using QtRunnerTest = uitest::UiTest;

TEST_F(QtRunnerTest, NestedLoopRunsPostedWorkAndEndsWithTheDialog) {
    ui::CResources::RegisterDialog(NicknameTemplate());
    // Install returns the runner that was in place. Null shows that DoModal will run the real
    // loop; a scripted runner left over would answer the dialog before the posted work could run.
    ASSERT_EQ(ui::CModalRunner::Install(nullptr), nullptr);  // no scripted runner here
    CNickDlg dlg(&top);
    ui::QtEventLoop loop;
    bool ranInside = false;
    // Queued before the dialog opens; it can only run inside the dialog's own loop.
    loop.Post([&] {
        ranInside = dlg.HasWindow() && !dlg.IsEnded();
        // Typing has to come before the click, because it raises the change notification that
        // enables OK.
        ui::CUserInput::TypeText(*dlg.GetDlgItem(121), "kim");
        ui::CWnd* ok = dlg.GetDlgItem(IDOK);
        CRect r;
        ok->GetClientRect(r);
        // The click point is in the button's client coordinates, so half the width and height hit
        // its centre whatever the font makes of its size.
        ui::CUserInput::Click(*ok, ui::CPoint{r.Width() / 2, r.Height() / 2});
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Shows that the posted work ran while the dialog was open and not yet ended, which is
    // possible only if the nested loop also delivers work queued before it started.
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(dlg.m_strNickname, "kim");
    EXPECT_FALSE(dlg.HasWindow());
}

}  // namespace

namespace {

// A dialog whose button opens a second dialog, as a note's reply or a password prompt
// can from inside another handler.
class COuterDlg : public ui::CDialogBox {
public:
    explicit COuterDlg(ui::CWnd* owner) : CDialogBox(9121, owner) {}
    static const ui::CMessageMap<COuterDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    int innerResult = 0;
    std::string innerNickname;

protected:
    void OnMore() {
        // Owned by the outer dialog, which is itself still inside DoModal. The inner call returns
        // after the second dialog has closed, and the nickname is then copied out before the local
        // object goes.
        CNickDlg inner(this);
        innerResult = inner.DoModal();
        innerNickname = inner.m_strNickname;
    }
};
const ui::CMessageMap<COuterDlg> COuterDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap, {ui::OnBnClickedRow(500, &COuterDlg::OnMore)}};

TEST_F(DialogTest, ADialogOpenedFromAStepTakesTheNextAnswer) {
    ui::CDialogTemplate t = NicknameTemplate();
    // A copy of the nickname template under the id COuterDlg opens. Without the new id it would
    // replace template 9120, which the inner dialog needs.
    t.id = 9121;
    t.controls.push_back(
        {500, CControlKind::PushButton, "more", 10, 40, 40, 12, ui::WS_TABSTOP, 0, {}});
    ui::CResources::RegisterDialog(t);
    // Answers are queued in the order the dialogs open. The click on 500 does not finish until the
    // inner dialog has used up the second answer, and then the outer script goes on with IDCANCEL.
    runner.ExpectDialog(9121, {step::Click(500), step::Click(IDCANCEL)});
    runner.ExpectDialog(9120, {step::Type(121, "lee"), step::Click(IDOK)});
    COuterDlg outer(&top);
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.innerResult, IDOK);
    EXPECT_EQ(outer.innerNickname, "lee");
    // The record follows the order of opening, so the outer dialog comes first although the inner
    // one closes before it.
    ASSERT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_EQ(runner.Dialogs()[0].templateId, 9121);
    EXPECT_EQ(runner.Dialogs()[1].templateId, 9120);
    EXPECT_EQ(runner.PendingDialogs(), 0u);
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

}  // namespace

namespace {

TEST_F(DialogTest, ARowBelowTheVisiblePartIsScrolledToBeforeTheClick) {
    // Uses id 9150 again because CPickDlg opens that id. The list is just 80 units high, far too
    // small for 203 rows, so row 150 starts out of sight.
    ui::CDialogTemplate t;
    t.id = 9150;
    t.caption = "pick";
    t.fontFace = KO("굴림");
    t.cx = 200;
    t.cy = 120;
    t.controls = {
        {151,
         CControlKind::ListView,
         "",
         7,
         7,
         186,
         80,
         ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SORTASCENDING | ui::WS_TABSTOP,
         ui::WS_EX_CLIENTEDGE,
         {}},
        {IDOK, CControlKind::PushButton, "OK", 78, 100, 50, 14, ui::BS_DEFPUSHBUTTON, 0, {}},
        {IDCANCEL, CControlKind::PushButton, "Cancel", 143, 100, 50, 14, 0, 0, {}},
    };
    ui::CResources::RegisterDialog(t);
    CPickDlg dlg(&top);
    dlg.extraRows = 200;  // rows "ahn", "bae", "cho" come first, then user1000 ...
    runner.ExpectDialog(9150, {step::DoubleClickRow(151, 150)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Row numbers count from 0 in sorted order. The three names take rows 0 to 2, so row 150 is
    // the user with index 150 - 3 = 147, that is 1000 + 147.
    EXPECT_EQ(dlg.m_strNickname, "user1147");
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

}  // namespace
