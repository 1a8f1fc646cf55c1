// A host embeds a top-level window in a frame of its own and walks its child windows.
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/HistoryView.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/TabStrip.h"

namespace {

using ui::CRect;

// Keeps the last size its window was told of, so a test can compare it with the size of the host's
// frame.
class CSized : public ui::CWnd {
public:
    static const ui::CMessageMap<CSized> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    // Starting at -1 tells "no size message yet" from a real width or height of 0.
    int cx = -1;
    int cy = -1;

protected:
    void OnSize(unsigned, int w, int h) {
        cx = w;
        cy = h;
    }
};
// The one row routes size messages to OnSize; the link to CWnd's map keeps the base class's
// handlers in the chain.
const ui::CMessageMap<CSized> CSized::kMessageMap{&ui::CWnd::kMessageMap,
                                                  {ui::OnSizeRow(&CSized::OnSize)}};

using EmbeddingTest = uitest::UiTest;

TEST_F(EmbeddingTest, ChildrenAreListedInTheOrderTheyWereMade) {
    ui::CTabStrip tabs;
    ui::CReportList list;
    ui::CHistoryView text;
    ui::CWnd plain;
    ui::CReportList grandchild;
    ASSERT_TRUE(tabs.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(), &top, 1));
    ASSERT_TRUE(list.Create(ui::WS_CHILD, CRect(), &top, 2));
    ASSERT_TRUE(text.Create(ui::WS_CHILD, CRect(), &top, -1));
    ASSERT_TRUE(plain.Create(ui::WS_CHILD, CRect(), &top, -1));
    // Made under plain, not top, so it must show up in plain's listing and stay out of top's.
    ASSERT_TRUE(grandchild.Create(ui::WS_CHILD, CRect(), &plain, -1));

    // Raising a window changes the z-order, not the listing.
    text.BringWindowToTop();
    list.BringWindowToTop();
    EXPECT_EQ(top.GetChildWindows(), (std::vector<ui::CWnd*>{&tabs, &list, &text, &plain}));
    EXPECT_EQ(plain.GetChildWindows(), (std::vector<ui::CWnd*>{&grandchild}));

    list.DestroyWindow();
    EXPECT_EQ(top.GetChildWindows(), (std::vector<ui::CWnd*>{&tabs, &text, &plain}));
    // Never created, so it has no window to ask: the listing is empty.
    ui::CWnd none;
    EXPECT_TRUE(none.GetChildWindows().empty());
}

TEST_F(EmbeddingTest, ATopLevelWindowLivesInTheHostsFrame) {
    CSized control;
    EXPECT_EQ(control.PlatformWidget(), nullptr);
    // A null parent makes this a top-level window, although it is about to be placed inside
    // another widget.
    ASSERT_TRUE(control.Create(0, CRect(0, 0, 100, 100), nullptr, 0));
    auto* widget = static_cast<QWidget*>(control.PlatformWidget());
    ASSERT_NE(widget, nullptr);

    // Held by pointer so that the test can destroy the frame while control still exists.
    auto frame = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(frame.get());
    // With any margin the control would get less than the frame's 320 by 240, and the exact sizes
    // below would not match.
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the widget to the layout makes it a child of the frame, which then deletes it along
    // with itself.
    layout->addWidget(widget);
    control.ShowWindow(ui::SW_SHOW);
    frame->resize(320, 240);
    frame->show();
    ui::CApplication::ProcessPendingEvents();  // the layout places its widgets
    EXPECT_TRUE(control.IsWindowVisible());
    EXPECT_EQ(control.cx, 320);
    EXPECT_EQ(control.cy, 240);
    frame->resize(400, 300);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(control.cx, 400);

    // The frame goes first: the window ends with it and the object can still go.
    frame.reset();
    EXPECT_FALSE(control.HasWindow());
    EXPECT_EQ(control.PlatformWidget(), nullptr);
}

TEST_F(EmbeddingTest, AWindowEndedFirstLeavesTheHostsFrame) {
    auto control = std::make_unique<CSized>();
    ASSERT_TRUE(control->Create(0, CRect(0, 0, 100, 100), nullptr, 0));
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->addWidget(static_cast<QWidget*>(control->PlatformWidget()));
    // The reverse order: the window's object goes while the frame lives on.
    control.reset();
    // The layout is no QWidget, so an empty list means the control's widget has left the frame.
    EXPECT_TRUE(frame.findChildren<QWidget*>().isEmpty());
}

}  // namespace
