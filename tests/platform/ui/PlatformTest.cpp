// Event loop, fonts, screen and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/automation/EventLoop.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/HistoryView.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabStrip.h"

namespace {

using ui::COLORREF;
using ui::CRect;
using ui::RGB;

// File scope lets the message handler and the captureless posted tasks append to the same record.
// It outlives a single test, so the test that reads it clears it first.
std::vector<std::string> g_order;

class CPostTarget : public ui::CWnd {
public:
    static const ui::CMessageMap<CPostTarget> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    // Logs the first message parameter, so PostMessage(WM_USER + 1, 2) shows up as "message 2"
    // among the tasks' own entries.
    ui::LRESULT OnUser(ui::WPARAM w, ui::LPARAM) {
        g_order.push_back("message " + std::to_string(w));
        return 0;
    }
};
const ui::CMessageMap<CPostTarget> CPostTarget::kMessageMap{
    &ui::CWnd::kMessageMap, {ui::OnMessageRow(ui::WM_USER + 1, &CPostTarget::OnUser)}};

using PlatformTest = uitest::UiTest;

TEST_F(PlatformTest, TasksAndPostedMessagesShareOneQueueInOrder) {
    g_order.clear();
    ui::QtEventLoop loop;
    CPostTarget target;
    ASSERT_TRUE(target.Create(ui::WS_CHILD, CRect(), &top, 1));
    loop.Post([] { g_order.push_back("task 1"); });
    target.PostMessage(ui::WM_USER + 1, 2);
    // The loop is captured by reference and the task runs later, so ProcessPendingEvents has to be
    // called while the loop is still in scope. Task 4 joins the queue while it is being drained,
    // and the same call must still run it.
    loop.Post([&loop] {
        g_order.push_back("task 3");
        loop.Post([] { g_order.push_back("task 4, posted by 3"); });
    });
    EXPECT_TRUE(g_order.empty());  // nothing runs inside the call that posts
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"task 1", "message 2", "task 3", "task 4, posted by 3"}));
}

TEST_F(PlatformTest, TheAutomationRuntimeRunsOnTheQtLoop) {
    // A fatal check, because the pointer is used two lines below.
    ASSERT_NE(automation::CurrentEventLoop(), nullptr);
    bool ran = false;
    automation::CurrentEventLoop()->Post([&ran] { ran = true; });
    EXPECT_FALSE(ran);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_TRUE(ran);
}

TEST_F(PlatformTest, ResourceTableLooksUpByIdAndReplaces) {
    ui::CResources::RegisterString(200, KO("도움말"));
    // The same id is registered twice on purpose: the later entry replaces the earlier one, so 401
    // gives "second".
    ui::CResources::RegisterBitmap(401, "first");
    ui::CResources::RegisterBitmap(401, "second");
    EXPECT_EQ(ui::CResources::LoadString(200), KO("도움말"));
    // An unknown string id gives an empty string, while unknown bitmaps, dialogs and menus give a
    // null pointer.
    EXPECT_EQ(ui::CResources::LoadString(201), "");
    ASSERT_NE(ui::CResources::FindBitmap(401), nullptr);
    EXPECT_EQ(*ui::CResources::FindBitmap(401), "second");
    EXPECT_EQ(ui::CResources::FindDialog(999), nullptr);
    EXPECT_EQ(ui::CResources::FindMenu(999), nullptr);
    ui::CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadBitmap(401));  // not an image
    EXPECT_FALSE(bitmap.LoadBitmap(402));  // not registered
}

TEST_F(PlatformTest, GulimIsNanumGothicAndHeightsArePixels) {
    int dpi = ui::GetScreenDeviceCaps(ui::LOGPIXELSY);
    ASSERT_GT(dpi, 0);
    ui::CFont font;
    // Converts 9 points to pixels at 72 points to the inch: at 96 dpi this is -(864) / 72 = -12.
    // The negative sign asks for a character height, as in the Windows font call, and PixelSize
    // gives it back as a positive number.
    int height = -(9 * dpi) / 72;
    ASSERT_TRUE(
        font.CreateFont(height, 0, 0, 0, 400, false, false, false, 1, 2, 1, 0, 0, KO("굴림")));
    EXPECT_EQ(font.FamilyInUse(), "NanumGothic");
    EXPECT_EQ(font.PixelSize(), -height);
    // The 2 is the tenth argument of CreateFont; it must survive in the spec even though the
    // family was replaced.
    EXPECT_EQ(font.GetFontSpec().outPrecision, 2);
    ui::CWnd w;
    ASSERT_TRUE(w.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
    // The window hands back the very same pointer, so the font has to outlive its use there.
    // Declared before the window, it is destroyed after it.
    w.SetFont(&font, true);
    EXPECT_EQ(w.GetFont(), &font);
}

// A window that paints its background the colour of 3D faces, as the room window does.
class CFaceWnd : public ui::CWnd {
public:
    static const ui::CMessageMap<CFaceWnd> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    // Returning true says that the background is done, so the fill here is what the screenshot
    // must show.
    bool OnEraseBkgnd(ui::CDrawContext& dc) {
        CRect r;
        GetClientRect(r);
        dc.FillSolidRect(r, ui::GetSysColor(ui::COLOR_3DFACE));
        return true;
    }
};
const ui::CMessageMap<CFaceWnd> CFaceWnd::kMessageMap{
    &ui::CWnd::kMessageMap, {ui::OnEraseBkgndRow(&CFaceWnd::OnEraseBkgnd)}};

// Drops alpha and converts to COLORREF, so that image pixels compare directly with the ui colours.
COLORREF Pixel(const QImage& img, int x, int y) {
    QColor c = img.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// Counts exact matches; a pixel one level off in one channel does not count. An empty image gives
// 0.
int CountPixels(const QImage& img, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            n += Pixel(img, x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// A failed save is recorded without stopping, since gtest's fatal checks need a function returning
// void. The callers' check of the image size then stops the test if nothing could be loaded.
std::string Shot(ui::CWnd& w, const char* name) {
    std::string path = testing::TempDir() + "/" + name;
    EXPECT_TRUE(w.SaveScreenshot(path));
    return path;
}

TEST_F(PlatformTest, BackgroundEraseWithTheFaceColour) {
    CFaceWnd w;
    ASSERT_TRUE(w.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 60, 40), &top, 1));
    QImage img(QString::fromStdString(Shot(w, "ui_face.png")));
    ASSERT_EQ(img.size(), QSize(60, 40));
    EXPECT_EQ(Pixel(img, 30, 20), ui::GetSysColor(ui::COLOR_3DFACE));
    // All 2400 pixels must match, so an unpainted strip at any border fails the test even when the
    // centre is right.
    EXPECT_EQ(CountPixels(img, ui::GetSysColor(ui::COLOR_3DFACE)), 60 * 40);
}

TEST_F(PlatformTest, ScreenshotOfAListWithASelectedRow) {
    ui::CReportList list;
    ASSERT_TRUE(list.CreateEx(
        ui::WS_EX_CLIENTEDGE,
        ui::WS_CHILD | ui::WS_VISIBLE | ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS,
        CRect(0, 0, 300, 200), &top, 1002));
    list.InsertColumn(0, KO("대화명"), 100);
    list.InsertColumn(1, KO("아이디"), 100);
    for (const char* n : {"kim", "lee", "park"}) {
        // The list has no sort style, so inserting at the current count appends: kim, lee and park
        // become rows 0, 1 and 2.
        int r = list.InsertItem(list.GetItemCount(), n);
        list.SetItemText(r, 1, std::string(n) + "01");
    }
    list.SetExtendedStyle(ui::LVS_EX_FULLROWSELECT);
    list.SelectItem(1);
    QImage img(QString::fromStdString(Shot(list, "ui_list.png")));
    ASSERT_EQ(img.size(), QSize(300, 200));
    // The selected row is drawn in the highlight colour, across the row.
    CRect row = list.GetItemRect(1);
    // Either highlight is accepted, because the colour group depends on whether the list counts as
    // active when it is drawn.
    QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    QColor inactive = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
    // An offset of 150 falls in the second column, which spans 100 to 200, so a highlight found
    // there shows that the whole row is selected and not just its first cell.
    QColor at = img.pixelColor(row.left + 150 + 2, row.top + 2 + 1);
    EXPECT_TRUE(at == highlight || at == inactive) << at.name().toStdString();
    // The same column one row lower must differ; otherwise a list filled entirely with the
    // highlight colour would pass.
    QColor unselected = img.pixelColor(row.left + 150 + 2, list.GetItemRect(2).top + 3);
    EXPECT_NE(unselected, at);
}

TEST_F(PlatformTest, ScreenshotOfATabStrip) {
    ui::CTabStrip tabs;
    ASSERT_TRUE(tabs.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 320, 120), &top, 1001));
    tabs.InsertItem(0, KO("대화방 목록"), -1);
    tabs.InsertItem(1, KO("사용자 목록"), -1);
    QImage img(QString::fromStdString(Shot(tabs, "ui_tabs.png")));
    ASSERT_EQ(img.size(), QSize(320, 120));
    CRect first = tabs.GetItemRect(0);
    CRect second = tabs.GetItemRect(1);
    // Neighbouring tabs may overlap by up to two pixels.
    EXPECT_LE(first.right, second.left + 2);
    EXPECT_GT(first.Height(), 10);
    // Tab captions are drawn: dark text pixels inside the first tab.
    int dark = 0;
    for (int y = first.top; y < first.bottom; ++y) {
        for (int x = first.left; x < first.right; ++x) {
            dark += img.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
}

TEST_F(PlatformTest, ScreenshotOfAColouredHangulHistory) {
    ui::CHistoryView view;
    ASSERT_TRUE(view.CreateEx(ui::WS_EX_CLIENTEDGE, 0x50200044, CRect(0, 0, 360, 120), &top, -1));
    ui::CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, false, false, false, 1, 2, 1, 0, 0, KO("굴림"));
    view.SetFont(&font, true);
    view.Append(KO("김철수\t:  빨간 인사말입니다\n"), RGB(255, 0, 0));
    view.Append(KO("'영희'님이 들어오셨습니다."), RGB(0, 0, 255));
    view.Append("\n", RGB(0, 0, 0));
    QImage img(QString::fromStdString(Shot(view, "ui_history.png")));
    ASSERT_EQ(img.size(), QSize(360, 120));
    // Text pixels of both colours, red in the first line and blue in the second.
    // Antialiased glyphs: count pixels clearly of one hue.
    auto near = [](QColor c, int r, int g, int b) {
        auto strong = [](int want, int have) { return want > 0 ? have > 140 : have < 110; };
        return strong(r, c.red()) && strong(g, c.green()) && strong(b, c.blue());
    };
    int lineTop1 = view.GetCharPos(0).y;
    // The second line starts right after the first newline. Were there no newline, npos + 1 would
    // wrap to 0, both tops would be equal and the red count would stay 0, failing the test.
    int lineTop2 = view.GetCharPos(view.GetText().find('\n') + 1).y;
    int red = 0;
    int blue = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            if (near(c, 255, 0, 0)) {
                // A pixel of the right hue in the wrong line is not counted, so swapped colours
                // fail as well as missing ones.
                red += (y >= lineTop1 && y < lineTop2) ? 1 : 0;
            } else if (near(c, 0, 0, 255)) {
                blue += y >= lineTop2 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_GT(blue, 30);
}

}  // namespace
