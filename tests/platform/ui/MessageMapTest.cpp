/*
 * Exercises message dispatch and window lifetime with two window classes, one derived from the
 * other, whose handlers append to a global log. A message is looked up in the derived class's rows
 * first and then along the pointer to the base's map, so the log shows which class answered and in
 * what order. The set-up empties the log, and tests that look at dispatch empty it again after
 * Create, because creation writes to it too. The later tests follow failed creation, destruction
 * through the parent, posted messages, and geometry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"

namespace {

using ui::CPoint;
using ui::CRect;
using ui::LPARAM;
using ui::LRESULT;
using ui::WPARAM;

std::vector<std::string> g_log;

class CBaseWnd : public ui::CWnd {
public:
    static const ui::CMessageMap<CBaseWnd> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    // The result of OnCreate: -1 makes Create fail, 0 lets it succeed.
    int createResult = 0;

protected:
    int OnCreate(ui::CCreateStruct& cs) {
        g_log.push_back("base create");
        // The result of this call is dropped, so createResult alone decides whether creation goes
        // on.
        CWnd::OnCreate(cs);
        return createResult;
    }
    void OnLButtonDown(unsigned, CPoint p) { g_log.push_back("base press " + std::to_string(p.x)); }
    void OnCommand420() { g_log.push_back("base 420"); }
};

const ui::CMessageMap<CBaseWnd> CBaseWnd::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnCreateRow(&CBaseWnd::OnCreate),
        ui::OnLButtonDownRow(&CBaseWnd::OnLButtonDown),
        ui::OnCommandRow(420, &CBaseWnd::OnCommand420),
    }};

class CDerivedWnd : public CBaseWnd {
public:
    static const ui::CMessageMap<CDerivedWnd> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    unsigned hookAdds = 0;
    unsigned hookRemoves = 0;
    unsigned styleSeen = 0;
    int sizes = 0;
    CPoint lastSize;

protected:
    bool PreCreateWindow(ui::CCreateStruct& cs) override {
        cs.style |= hookAdds;
        // Removal comes after adding, so a bit named in both masks ends up cleared.
        cs.style &= ~hookRemoves;
        return CBaseWnd::PreCreateWindow(cs);
    }
    int OnCreate(ui::CCreateStruct& cs) {
        // Copied before the base handler runs; it shows the style as PreCreateWindow left it.
        styleSeen = cs.style;
        g_log.push_back("derived create");
        return CBaseWnd::OnCreate(cs);
    }
    void OnSize(unsigned, int cx, int cy) {
        ++sizes;
        lastSize = CPoint{cx, cy};
    }
    LRESULT OnUserOne(WPARAM w, LPARAM l) {
        g_log.push_back("user+1 " + std::to_string(w) + " " + std::to_string(l));
        // This value travels back through the dispatcher and becomes the result of SendMessage.
        return 77;
    }
    void OnClick1002() { g_log.push_back("click 1002"); }
    void OnTab1001(const ui::CNotifyHeader& h, LRESULT& result) {
        g_log.push_back("tab from " + std::to_string(h.idFrom));
        // A notification handler has no return value of its own; what it writes here is what the
        // sender gets back.
        result = 5;
    }
    void OnChange121() { g_log.push_back("change 121"); }
};

const ui::CMessageMap<CDerivedWnd> CDerivedWnd::kMessageMap{
    &CBaseWnd::kMessageMap,
    {
        ui::OnCreateRow(&CDerivedWnd::OnCreate),
        ui::OnSizeRow(&CDerivedWnd::OnSize),
        ui::OnMessageRow(ui::WM_USER + 1, &CDerivedWnd::OnUserOne),
        ui::OnNotifyRow(ui::NM_CLICK, 1002, &CDerivedWnd::OnClick1002),
        ui::OnNotifyRow(ui::TCN_SELCHANGE, 1001, &CDerivedWnd::OnTab1001),
        ui::OnEnChangeRow(121, &CDerivedWnd::OnChange121),
    }};

class MessageMapTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        g_log.clear();
    }
};

// Sends a notification as a control would. The header lives in this stack frame, which works
// because SendMessage has run the handler by the time it returns; a posted message would be left
// with a dangling pointer.
LRESULT Notify(ui::CWnd& w, int code, int id) {
    ui::CNotifyHeader h;
    h.code = code;
    h.idFrom = id;
    return w.SendMessage(ui::WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&h));
}

TEST_F(MessageMapTest, DerivedRowsFirstThenBaseRowsThenDefault) {
    CDerivedWnd w;
    ASSERT_TRUE(w.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 50, 50), &top, 7));
    // Drops the two entries that creation has just written.
    g_log.clear();

    struct Case {
        const char* what;
        unsigned message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> log;
        LRESULT result;
    };
    // For WM_COMMAND the low word of wParam holds the id and the high word the notification code,
    // so 121 with EN_CHANGE finds its row while 121 with BN_CLICKED finds none. An unmatched
    // message logs nothing and yields 0.
    const std::vector<Case> cases = {
        {"own message row", ui::WM_USER + 1, 3, 4, {"user+1 3 4"}, 77},
        {"base row reached through the chain",
         ui::WM_LBUTTONDOWN,
         0,
         ui::MakeLParam(12, 3),
         {"base press 12"},
         0},
        {"base command row", ui::WM_COMMAND, ui::MakeWParam(420, 0), 0, {"base 420"}, 0},
        {"control notification",
         ui::WM_COMMAND,
         ui::MakeWParam(121, ui::EN_CHANGE),
         0,
         {"change 121"},
         0},
        {"same id, other code: no row",
         ui::WM_COMMAND,
         ui::MakeWParam(121, ui::BN_CLICKED),
         0,
         {},
         0},
        {"no row at all", ui::WM_USER + 2, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        g_log.clear();
        EXPECT_EQ(w.SendMessage(c.message, c.wParam, c.lParam), c.result) << c.what;
        EXPECT_EQ(g_log, c.log) << c.what;
    }

    g_log.clear();
    EXPECT_EQ(Notify(w, ui::NM_CLICK, 1002), 0);
    EXPECT_EQ(Notify(w, ui::NM_CLICK, 1003), 0);   // another control
    EXPECT_EQ(Notify(w, ui::NM_DBLCLK, 1002), 0);  // another code
    EXPECT_EQ(Notify(w, ui::TCN_SELCHANGE, 1001), 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"click 1002", "tab from 1001"}));
}

TEST_F(MessageMapTest, CreationHookChangesStylesBeforeCreate) {
    CDerivedWnd w;
    // LVS_SORTASCENDING is in both masks and must be gone afterwards, while LVS_REPORT must stay.
    w.hookAdds = ui::LVS_SORTASCENDING | ui::LVS_REPORT;
    w.hookRemoves = ui::LVS_SORTASCENDING;
    ASSERT_TRUE(w.Create(ui::WS_CHILD, CRect(), &top, 1));
    EXPECT_EQ(w.styleSeen & ui::LVS_REPORT, ui::LVS_REPORT);
    EXPECT_EQ(w.styleSeen & ui::LVS_SORTASCENDING, 0u);
    // The derived handler logs before it calls the base handler, hence this order.
    EXPECT_EQ(g_log, (std::vector<std::string>{"derived create", "base create"}));
    // Creation reports the size right after WM_CREATE, and every move changes it.
    EXPECT_EQ(w.sizes, 1);
    w.MoveWindow(0, 0, 120, 30);
    EXPECT_EQ(w.lastSize, (CPoint{120, 30}));
    EXPECT_FALSE(w.IsWindowVisible());  // created without WS_VISIBLE
}

TEST_F(MessageMapTest, FailingCreateLeavesNoWindow) {
    CDerivedWnd w;
    w.createResult = -1;
    EXPECT_FALSE(w.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
    EXPECT_FALSE(w.HasWindow());
    // A window whose creation failed must not be left registered under its id in the parent.
    EXPECT_EQ(top.GetDlgItem(1), nullptr);
    // The same object can try again.
    w.createResult = 0;
    EXPECT_TRUE(w.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
    EXPECT_EQ(top.GetDlgItem(1), &w);
}

TEST_F(MessageMapTest, ChildrenEndWithTheirParent) {
    auto parent = std::make_unique<ui::CWnd>();
    ASSERT_TRUE(parent->Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 100, 100), &top, 5));
    CDerivedWnd child;
    ASSERT_TRUE(child.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 10, 10), parent.get(), 6));
    EXPECT_EQ(child.GetParent(), parent.get());
    // Destroys the child's window as well, though the child object itself lives on the stack and
    // stays usable for the calls below.
    parent->DestroyWindow();
    EXPECT_FALSE(child.HasWindow());
    EXPECT_EQ(child.SendMessage(ui::WM_USER + 1, 1, 2), 0);  // no window, no dispatch
    EXPECT_FALSE(child.PostMessage(ui::WM_USER + 1));
}

TEST_F(MessageMapTest, PostedMessageWaitsForTheEventLoopAndDiesWithTheWindow) {
    CDerivedWnd w;
    ASSERT_TRUE(w.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
    g_log.clear();
    EXPECT_TRUE(w.PostMessage(ui::WM_USER + 1, 0, 0));
    EXPECT_TRUE(g_log.empty());
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(g_log, (std::vector<std::string>{"user+1 0 0"}));

    g_log.clear();
    // Accepted while the window exists, but still in the queue when the window goes, so the
    // handler must not run.
    EXPECT_TRUE(w.PostMessage(ui::WM_USER + 1, 9, 9));
    w.DestroyWindow();
    ui::CApplication::ProcessPendingEvents();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(MessageMapTest, WindowOperations) {
    ui::CWnd a;
    ui::CWnd b;
    ASSERT_TRUE(a.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(10, 20, 110, 70), &top, 1));
    ASSERT_TRUE(b.Create(ui::WS_CHILD, CRect(), &top, 2));
    CRect client;
    a.GetClientRect(client);
    // The client rectangle starts at zero: 110 - 10 gives the width 100 and 70 - 20 the height 50.
    EXPECT_EQ(client, CRect(0, 0, 100, 50));
    CPoint p{1, 2};
    // Going through screen coordinates and back into the parent adds a's position: (1,2) + (10,20)
    // = (11,22), wherever top is on the screen.
    a.ClientToScreen(p);
    CPoint back = p;
    top.ScreenToClient(back);
    EXPECT_EQ(back, (CPoint{11, 22}));
    EXPECT_TRUE(a.IsWindowVisible());
    EXPECT_FALSE(b.IsWindowVisible());
    b.ShowWindow(ui::SW_SHOW);
    EXPECT_TRUE(b.IsWindowVisible());
    // Negative sizes, as a layout computes them for a tiny window, count as zero.
    b.MoveWindow(5, 5, -30, -1);
    b.GetClientRect(client);
    EXPECT_EQ(client, CRect(0, 0, 0, 0));
    // EnableWindow tells whether the window was disabled before the call: false the first time,
    // true when it is enabled again.
    EXPECT_FALSE(a.EnableWindow(false));
    EXPECT_FALSE(a.IsWindowEnabled());
    EXPECT_TRUE(a.EnableWindow(true));
    a.SetWindowText("abc");
    EXPECT_EQ(a.GetWindowText(), "abc");
}

}  // namespace
