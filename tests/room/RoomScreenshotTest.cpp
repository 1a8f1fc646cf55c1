// A room as a user sees it: coloured Hangul chat lines on the left, the members with
// and without the host's crown on the right, and the strip of 3D face between them.
// The picture stays in the build tree (screenshots/room.png beside this executable).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Screen.h"
#include "tests/room/RoomFixture.h"

namespace {

using ui::COLORREF;
using ui::CRect;

int R(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
int G(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int B(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Glyphs are antialiased: a pixel counts for a hue when it is clearly of it.
bool ClearlyRed(COLORREF c) {
    return R(c) > 170 && G(c) < 90 && B(c) < 90;
}
bool ClearlyBlue(COLORREF c) {
    return B(c) > 170 && R(c) < 90 && G(c) < 90;
}
// The crown's gold or its jewel; the face below it is a lighter yellow.
bool Crown(COLORREF c) {
    const bool gold = std::abs(R(c) - 230) < 30 && std::abs(G(c) - 170) < 30 && B(c) < 70;
    const bool jewel = std::abs(R(c) - 210) < 30 && G(c) < 70 && B(c) < 80;
    return gold || jewel;
}

int Count(const ui::CBitmap& shot, const CRect& area, bool (*test)(COLORREF)) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            n += test(shot.GetPixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

class RoomScreenshotTest : public roomtest::RoomTest {};

TEST_F(RoomScreenshotTest, HistoryMembersAndTheStripBetween) {
    EnterWith({{"kim", false}, {KO("철수"), true}, {KO("영희"), false}});
    CRoom& r = room();
    r.OnRoomMessage(0, KO("철수"), KO("/red 안녕하세요, 빨간 인사입니다"));
    r.OnRoomMessage(0, KO("영희"), KO("/blue 파란 글자로 반갑습니다"));
    r.OnRoomMessage(0, "kim", KO("그냥 검은 글자"));
    r.OnMemberAdded(KO("민수"), 0);
    r.OnRoomMessage(32, KO("철수"), KO("귓말입니다"));
    r.UpdateWindow();

    CRect client;
    r.GetClientRect(client);
    const int cx = client.Width();
    const int cy = client.Height();
    ASSERT_EQ(cx, 760 - 10);
    ASSERT_EQ(cy, 420 - 30);

    std::filesystem::create_directories(CONFAB_SCREENSHOT_DIR);
    const std::string path = std::string(CONFAB_SCREENSHOT_DIR) + "/room.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(r.SaveScreenshot(path));
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    ui::CBitmap shot;
    ASSERT_TRUE(shot.LoadFromData(bytes));
    ASSERT_EQ(shot.GetSize().cx, cx);
    ASSERT_EQ(shot.GetSize().cy, cy);

    // The strip between the history and the member list is the face colour, top to
    // bottom.
    const COLORREF face = ui::GetSysColor(ui::COLOR_3DFACE);
    for (int y : {0, cy / 2, cy - 1}) {
        for (int x = cx - 185; x < cx - 180; ++x) {
            EXPECT_EQ(shot.GetPixel(x, y), face) << x << "," << y;
        }
    }

    // Red and blue lines in the history, each in its own line.
    const CRect history = confabtest::RectInParent(r.m_edtHistory);
    EXPECT_EQ(history, CRect(0, 0, cx - 185, cy));
    // Line n of the history, from its top to the top of the next line, in the room.
    const std::string shown = r.m_edtHistory.GetText();
    auto lineTop = [&](int line) {
        std::size_t offset = 0;
        for (int i = 0; i < line; ++i) {
            offset = shown.find('\n', offset) + 1;
        }
        const long position = static_cast<long>(text::CharCount(shown.substr(0, offset)));
        ui::CPoint top = r.m_edtHistory.GetCharPos(position);
        r.m_edtHistory.ClientToScreen(top);
        r.ScreenToClient(top);
        return top.y;
    };
    auto lineArea = [&](int line) {
        return CRect(history.left, lineTop(line), history.right, lineTop(line + 1));
    };
    EXPECT_GT(Count(shot, lineArea(0), ClearlyRed), 40);
    EXPECT_EQ(Count(shot, lineArea(0), ClearlyBlue), 0);
    EXPECT_GT(Count(shot, lineArea(1), ClearlyBlue), 40);
    EXPECT_EQ(Count(shot, lineArea(2), ClearlyRed) + Count(shot, lineArea(2), ClearlyBlue), 0);
    EXPECT_GT(Count(shot, lineArea(3), ClearlyBlue), 40);  // the joined line
    EXPECT_GT(Count(shot, lineArea(4), ClearlyRed), 40);   // the whisper

    // The member list fills the right-most 180 pixels; the host came first and wears
    // the crown, the others do not.
    EXPECT_EQ(confabtest::RectInParent(r.m_lstMember), CRect(cx - 180, 0, cx, cy));
    EXPECT_EQ(roomtest::MemberRows(r.m_lstMember),
              (std::vector<std::string>{"철수", "kim", "영희", "민수"}));
    for (int row = 0; row < r.m_lstMember.GetItemCount(); ++row) {
        SCOPED_TRACE(row);
        CRect rowRect = r.m_lstMember.GetItemRect(row);
        r.m_lstMember.ClientToScreen(rowRect);
        r.ScreenToClient(rowRect);
        const CRect icon(rowRect.left, rowRect.top, rowRect.left + 24, rowRect.bottom);
        const int crown = Count(shot, icon, Crown);
        if (row == 0) {
            EXPECT_GT(crown, 8);
        } else {
            EXPECT_EQ(crown, 0);
        }
    }
}

}  // namespace
