// The property frame: pages by tab, Apply while a page is modified, OK and Apply read
// the pages back, and the frame a control's Properties verb shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/activex/OleControl.h"
#include "platform/activex/PropertyFrame.h"
#include "platform/automation/ClassTable.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/UserInput.h"

namespace {

using activex::CPropertyFrame;
using automation::Ref;
using ui::CControlKind;
namespace step = ui::step;

// A page with one edit of at most 4 bytes; typing marks it modified.
class CNamePage : public activex::COlePropertyPage {
public:
    // One number serves as both dialog template id and caption string id, so SetUp registers a
    // template and a string under the same id.
    explicit CNamePage(int id) : COlePropertyPage(id, id) {}
    static const ui::CMessageMap<CNamePage> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

    std::string m_strName;
    int saves = 0;

protected:
    // Moves the edit's text into m_strName when saving and back when loading. The count is taken
    // after Text, so a save refused for length is not counted.
    void DoDataExchange(ui::CDataExchange& dx) override {
        dx.Text(501, m_strName, 4);
        if (dx.IsSaving() && !dx.Failed()) {
            ++saves;
        }
        PostProcessing(dx);
    }
    void OnChangeName() { SetModifiedFlag(); }
};

// Handles change notices from edit 501 and chains to the base page's map for the rest.
const ui::CMessageMap<CNamePage> CNamePage::kMessageMap{
    &activex::COlePropertyPage::kMessageMap, {ui::OnEnChangeRow(501, &CNamePage::OnChangeName)}};

class CPagedCtrl : public activex::COleControl {
public:
    // Does nothing: these tests need the control only as an owner and as the object handed to a
    // page.
    automation::Variant Invoke(automation::DispId, automation::InvokeKind,
                               std::vector<automation::Variant>&) override {
        return {};
    }
    std::vector<automation::Guid> GetPropertyPageIds() const override { return pages; }
    // The Properties verb puts this name at the front of the frame's title.
    std::string GetUserTypeName() const override { return "Gauge Control"; }
    std::vector<automation::Guid> pages;
};

const automation::Guid kPageClass =
    *automation::Guid::Parse("{5F000001-0000-4000-8000-000000000005}");
// Stays unregistered, to stand for a page that cannot be made.
const automation::Guid kNoClass =
    *automation::Guid::Parse("{5F000002-0000-4000-8000-000000000005}");

class PropertyFrameTest : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        for (int id : {9301, 9302}) {
            ui::CDialogTemplate t;
            t.id = id;
            t.fontFace = "MS Sans Serif";
            t.pointSize = 8;
            // Page 9301 is the wider (200 against 150) and 9302 the taller (90 against 50). A
            // frame sized for either one alone would cut off the other; it needs room for 200 by
            // 90 dialog units.
            t.cx = id == 9301 ? 200 : 150;
            t.cy = id == 9301 ? 50 : 90;
            // Both pages use id 501 for their edit, so a test must ask the page for it, not the
            // frame.
            t.controls = {{501,
                           CControlKind::Edit,
                           "",
                           7,
                           7,
                           80,
                           12,
                           ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL,
                           0,
                           {}}};
            ui::CResources::RegisterDialog(t);
        }
        ui::CResources::RegisterString(9301, "One");
        ui::CResources::RegisterString(9302, "Two");
        one = automation::MakeRef<CNamePage>(9301);
        two = automation::MakeRef<CNamePage>(9302);
        ctrl = automation::MakeRef<CPagedCtrl>();
        ASSERT_TRUE(ctrl->Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), nullptr, 0));
    }
    // Each call makes a new frame around the same two page objects, so a page can be shown again
    // after an earlier frame has closed.
    CPropertyFrame MakeFrame() {
        return CPropertyFrame(
            ctrl.get(), "Frame",
            {Ref<activex::COlePropertyPage>(one), Ref<activex::COlePropertyPage>(two)});
    }
    // Clicks the middle of the tab, in the tab strip's own coordinates, so the switch goes through
    // mouse input and not through a direct call.
    static void ClickTab(CPropertyFrame& frame, int index) {
        ui::CRect r = frame.GetTabStrip().GetItemRect(index);
        ui::CUserInput::Click(frame.GetTabStrip(),
                              {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    ui::CScriptedModalRunner runner;
    Ref<CNamePage> one;
    Ref<CNamePage> two;
    Ref<CPagedCtrl> ctrl;
};

TEST_F(PropertyFrameTest, TabsShowTheirPagesAndApplyFollowsModification) {
    CPropertyFrame frame = MakeFrame();
    runner.ExpectDialog(
        CPropertyFrame::kTemplateId,
        {step::Inspect([&](ui::CDialogDriver& d) {
             EXPECT_EQ(d.Dialog().GetWindowText(), "Frame");
             EXPECT_EQ(frame.GetTabStrip().GetItemText(0), "One");
             EXPECT_EQ(frame.GetTabStrip().GetItemText(1), "Two");
             EXPECT_TRUE(one->IsWindowVisible());
             EXPECT_FALSE(two->IsWindowVisible());
             // Apply starts disabled, because no page has been modified yet.
             EXPECT_FALSE(d.IsEnabled(CPropertyFrame::ID_APPLY_NOW));
             EXPECT_EQ(d.Text(ui::IDOK), KO("확인"));
             ClickTab(frame, 1);
             EXPECT_EQ(frame.GetActivePage(), 1);
             EXPECT_FALSE(one->IsWindowVisible());
             EXPECT_TRUE(two->IsWindowVisible());
             // Both pages fit inside the frame, whichever is larger.
             ui::CRect client;
             d.Dialog().GetClientRect(client);
             for (auto* page : {one.get(), two.get()}) {
                 ui::CRect r;
                 page->GetWindowRect(r);
                 // GetWindowRect gives screen coordinates; they must be made relative to the frame
                 // before they can be compared with its client area.
                 d.Dialog().ScreenToClient(r);
                 EXPECT_LE(r.right, client.right);
                 EXPECT_LE(r.bottom, client.bottom);
             }
             // Typed as input, so the edit sends its change notice, OnChangeName marks the page
             // modified, and the frame enables Apply.
             ui::CUserInput::TypeText(*two->GetDlgItem(501), "ab");
             EXPECT_TRUE(two->IsModified());
             EXPECT_TRUE(d.IsEnabled(CPropertyFrame::ID_APPLY_NOW));
         }),
         step::Click(CPropertyFrame::ID_APPLY_NOW), step::Inspect([&](ui::CDialogDriver& d) {
             EXPECT_EQ(two->m_strName, "ab");
             // Apply stores the text, clears the page's flag and so disables itself again, while
             // the frame stays open.
             EXPECT_FALSE(two->IsModified());
             EXPECT_FALSE(d.IsEnabled(CPropertyFrame::ID_APPLY_NOW));
             EXPECT_TRUE(d.IsOpen());
         }),
         step::Click(ui::IDOK)});
    EXPECT_EQ(frame.Run(), ui::IDOK);
    EXPECT_TRUE(runner.Errors().empty());
    // Page one was never edited and was hidden when Apply was clicked, yet it is saved both times:
    // Apply and OK read back both pages, not just the active or modified one.
    EXPECT_EQ(one->saves, 2);  // Apply, then OK
    EXPECT_EQ(two->saves, 2);
    EXPECT_FALSE(one->HasWindow());
}

TEST_F(PropertyFrameTest, PageThatRefusesKeepsTheFrameOpenOnIt) {
    CPropertyFrame frame = MakeFrame();
    runner.ExpectDialog(CPropertyFrame::kTemplateId,
                        {step::Inspect([&](ui::CDialogDriver&) {
                             ClickTab(frame, 1);
                             // Eight bytes against a limit of four. Leaving the page afterwards is
                             // allowed, since the text is checked only when the pages are read
                             // back.
                             two->SetDlgItemText(501, "too long");
                             ClickTab(frame, 0);
                         }),
                         step::Click(ui::IDOK), step::Inspect([&](ui::CDialogDriver& d) {
                             EXPECT_TRUE(d.IsOpen());
                             // The frame was on page 0 when OK was clicked; the refusal brings the
                             // offending page to the front.
                             EXPECT_EQ(frame.GetActivePage(), 1);
                         }),
                         step::Click(ui::IDCANCEL)});
    EXPECT_EQ(frame.Run(), ui::IDCANCEL);
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, ui::CDataExchange::TooLongNotice(4));
    // The refused text never reached the member, and Cancel stores nothing.
    EXPECT_EQ(two->m_strName, "");
}

TEST_F(PropertyFrameTest, EnterAndEscapeInAPageAreTheFramesOkAndCancel) {
    struct Case {
        ui::CUserInput::Key key;
        int result;
    };
    for (const Case& c : {Case{ui::CUserInput::Key::Enter, ui::IDOK},
                          Case{ui::CUserInput::Key::Escape, ui::IDCANCEL}}) {
        CPropertyFrame frame = MakeFrame();
        // There is no click in this script: the key alone has to end Run. It is pressed in an edit
        // on the page, so it must find its way from the page to the frame's buttons.
        runner.ExpectDialog(CPropertyFrame::kTemplateId, {step::Inspect([&](ui::CDialogDriver&) {
                                ui::CUserInput::PressKey(*one->GetDlgItem(501), c.key);
                            })});
        EXPECT_EQ(frame.Run(), c.result);
    }
    // The streamed part is evaluated only when the check fails, so front() is called only on a
    // list that has an entry.
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
}

TEST_F(PropertyFrameTest, PropertiesVerbMakesThePagesByClassId) {
    Ref<CNamePage> made;
    automation::ClassTable::Instance().Register(
        kPageClass, automation::MakeRef<automation::FunctionFactory>([&] {
            // Keeps a reference to the page the verb makes, since the test has no other way to get
            // at it after the frame closes.
            made = automation::MakeRef<CNamePage>(9301);
            return Ref<automation::Object>(made);
        }));
    // Saved for the end of the test, because the hook is shared by all controls.
    activex::COleControl::PropertyFrame previous =
        activex::COleControl::SetPropertyFrame(&activex::ShowPropertyFrame);

    ctrl->pages = {kNoClass};
    EXPECT_FALSE(ctrl->DoVerb(activex::OLEIVERB_PROPERTIES));  // no page can be made
    // The class that cannot be made is skipped and the frame opens with the remaining page, so the
    // count below is 1 and not 2.
    ctrl->pages = {kNoClass, kPageClass};
    runner.ExpectDialog(CPropertyFrame::kTemplateId,
                        {step::Inspect([&](ui::CDialogDriver& d) {
                             // ShowPropertyFrame builds its own frame, so the test reaches it
                             // through the dialog. If the dialog were of another type, the
                             // reference cast would throw.
                             auto& frame = dynamic_cast<CPropertyFrame&>(d.Dialog());
                             EXPECT_EQ(frame.GetPageCount(), 1);
                             EXPECT_EQ(d.Dialog().GetWindowText(), "Gauge Control " + KO("속성"));
                             EXPECT_EQ(d.Dialog().GetOwner(), ctrl.get());
                         }),
                         step::Click(ui::IDCANCEL)});
    // True although the user cancels: the result says that the frame was shown, not how it was
    // closed.
    EXPECT_TRUE(ctrl->DoVerb(activex::OLEIVERB_PROPERTIES));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetObjects().size(), 1u);
    // The page received the control itself as its object. The cast makes both sides pointers to
    // the same base class before they are compared.
    EXPECT_EQ(made->GetObjects()[0].get(), static_cast<automation::Dispatch*>(ctrl.get()));
    // One dialog for two verbs: the first attempt, with no page to show, opened nothing.
    EXPECT_EQ(runner.Dialogs().size(), 1u);

    activex::COleControl::SetPropertyFrame(std::move(previous));
    // The factory's lambda refers to the local variable made, so it must not stay registered once
    // the test returns.
    automation::ClassTable::Instance().Unregister(kPageClass);
}

}  // namespace
