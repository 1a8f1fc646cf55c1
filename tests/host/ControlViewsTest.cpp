// The host reads the control's views from its window tree alone. A tree of the same
// shape as the control's, made of the window layer's own classes, stands in for it.
#include "host/ControlViews.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <array>
#include <memory>

#include "host/ViewDump.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/HistoryView.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/UserInput.h"

namespace {

using host::ControlViews;
using host::ScriptView;
using ui::CRect;

// The history and the member list are children of the window. Being declared after it, they are
// destroyed before it.
struct FakeRoom {
    ui::CWnd window;
    ui::CHistoryView history;
    ui::CReportList members;
};

// The tree has the site, the tab strip, three lists and three rooms as direct children of the
// control, made in that order. The lookups under test depend on this order, so a change to it here
// changes what they find.
class ControlViewsTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the first Create, as the windows need a running application object.
        ui::EnsureApplication();
        ASSERT_TRUE(control.Create(ui::WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0));
        ASSERT_TRUE(site.Create(ui::WS_CHILD, CRect(), &control, 1000));
        ASSERT_TRUE(
            tabs.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 640, 480), &control, 1001));
        // The ids run 1002, 1003, 1004, and the tests expect these lists to be the channels, the
        // channel members and the users, in that order.
        for (int i = 0; i < 3; ++i) {
            // Made without WS_VISIBLE: a list has to be found while its tab is not the one shown.
            ASSERT_TRUE(lists[i].Create(ui::WS_CHILD, CRect(5, 25, 300, 200), &control, 1002 + i));
            lists[i].InsertColumn(0, KO("대화명"), 80);
            lists[i].InsertColumn(1, KO("아이디"), 80);
        }
        for (auto& room : rooms) {
            room = std::make_unique<FakeRoom>();
            // All rooms have the id -1, so an id cannot tell one from another; their place in the
            // tree has to.
            ASSERT_TRUE(room->window.Create(ui::WS_CHILD, CRect(5, 25, 600, 400), &control, -1));
            // The parent is the room's window and not the control, which is how a history is
            // matched to its room.
            ASSERT_TRUE(room->history.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::ES_MULTILINE,
                                             CRect(0, 0, 400, 300), &room->window, -1));
            ASSERT_TRUE(room->members.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(410, 0, 180, 300),
                                             &room->window, -1));
            room->members.InsertColumn(0, KO("대화명"), 88);
        }
        // The last argument is the tab's data. The two listing tabs carry -1, which is no room's
        // slot, while a room's tab carries 0, 1 or 2.
        tabs.InsertItem(0, KO("대화방 목록"), -1);
        tabs.InsertItem(1, KO("사용자 목록"), -1);
    }

    // The tests write UTF-8 but the window layer holds CP949, so text is converted on its way in.
    // The views give UTF-8 back.
    void Append(ui::CHistoryView& text, const std::string& utf8, ui::COLORREF colour) {
        text.Append(text::Utf8ToCp949(utf8), colour);
    }

    ui::CWnd control;
    ui::CWnd site;
    ui::CTabStrip tabs;
    std::array<ui::CReportList, 3> lists;
    std::array<std::unique_ptr<FakeRoom>, 3> rooms;
};

TEST_F(ControlViewsTest, ListsTabsAndRoomsAreFoundByTheirPlaceInTheTree) {
    ControlViews views(control);
    EXPECT_EQ(views.Tabs(), &tabs);
    EXPECT_EQ(views.List(ScriptView::Channels), &lists[0]);
    EXPECT_EQ(views.List(ScriptView::ChannelMembers), &lists[1]);
    EXPECT_EQ(views.List(ScriptView::Users), &lists[2]);

    // Raising a room (as showing it does) keeps the slots in the order they were made.
    rooms[2]->window.BringWindowToTop();
    rooms[0]->window.BringWindowToTop();
    auto found = views.Rooms();
    // Fatal, because the loop below indexes three entries.
    ASSERT_EQ(found.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i].slot, i);
        EXPECT_EQ(found[i].window, &rooms[i]->window);
        EXPECT_EQ(found[i].history, &rooms[i]->history);
        EXPECT_EQ(found[i].members, &rooms[i]->members);
    }

    // No room tab selected: no current room, no member list, no history.
    EXPECT_FALSE(views.CurrentRoom());
    EXPECT_EQ(views.List(ScriptView::Members), nullptr);
    EXPECT_EQ(views.History(), nullptr);
    EXPECT_EQ(views.Describe(ScriptView::History), "(no room tab is selected)");

    // A room tab carries its slot.
    tabs.InsertItem(2, KO("비밀방"), 1);
    // Inserting a tab does not select it, and the current room follows the selection.
    tabs.SetCurSel(2);
    ASSERT_TRUE(views.CurrentRoom());
    // The slot is 1 while the tab's index is 2. The numbers differ on purpose here, so code that
    // mixed up the two would fail.
    EXPECT_EQ(views.CurrentRoom()->slot, 1);
    EXPECT_EQ(views.List(ScriptView::Members), &rooms[1]->members);
    EXPECT_EQ(views.TabOfSlot(1), 2);
    // Slot 0 has a window but no tab, which gives -1 and not an error.
    EXPECT_EQ(views.TabOfSlot(0), -1);
}

TEST_F(ControlViewsTest, HistoryLinesKeepTheirColoursAndListsTheirCells) {
    Append(rooms[0]->history, "김철수\t안녕하세요\n", ui::RGB(255, 0, 0));
    // No line break at the end, so the next append continues this line. The two calls make one
    // line with two runs, one for each colour.
    Append(rooms[0]->history, "'이영희'님이 ", ui::RGB(0, 0, 255));
    Append(rooms[0]->history, "들어왔습니다.\n", ui::RGB(0, 0, 0));
    ControlViews views(control);
    auto lines = views.Lines(rooms[0]->history);
    // The break after the last line does not count as a third, empty line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "김철수\t안녕하세요");
    ASSERT_EQ(lines[0].runs.size(), 1u);
    EXPECT_EQ(ControlViews::ColourName(lines[0].runs[0].colour), "#ff0000");
    EXPECT_EQ(lines[1].text, "'이영희'님이 들어왔습니다.");
    ASSERT_EQ(lines[1].runs.size(), 2u);
    EXPECT_EQ(ControlViews::ColourName(lines[1].runs[0].colour), "#0000ff");
    // Three different small values check the order of the channels and the leading zeros at once:
    // red and blue swapped would give #030201.
    EXPECT_EQ(ControlViews::ColourName(ui::RGB(1, 2, 3)), "#010203");

    int row = lists[2].InsertItem(0, KO("이영희"));
    lists[2].SetItemText(row, 1, "~lee");
    // The second cell of this row is never set. It reads as an empty string, so a row has as many
    // cells as the list has columns.
    lists[2].InsertItem(1, "kim");
    EXPECT_EQ(ControlViews::Rows(lists[2]),
              (std::vector<std::vector<std::string>>{{"이영희", "~lee"}, {"kim", ""}}));
    EXPECT_EQ(ControlViews::FindRow(lists[2], "kim"), 1);
    // FindRow wants the whole text of the cell, so "ki" does not find "kim". ViewHolds below is
    // satisfied by a part: "~le" is found in "~lee".
    EXPECT_EQ(ControlViews::FindRow(lists[2], "ki"), -1);
    EXPECT_TRUE(views.ViewHolds(ScriptView::Users, "~le"));
    EXPECT_FALSE(views.ViewHolds(ScriptView::Users, "park"));
    // Each row is indented by two spaces and its cells are joined with " | ", so an empty last
    // cell leaves a space at the end of the line.
    EXPECT_EQ(views.Describe(ScriptView::Users), "  이영희 | ~lee\n  kim | \n");
    EXPECT_EQ(views.Describe(ScriptView::Channels), "(empty)");

    // The history view is that of the selected room, so a tab for slot 0 has to exist and be
    // selected before its text can be looked for.
    tabs.InsertItem(2, KO("방"), 0);
    tabs.SetCurSel(2);
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "안녕하세요"));
    EXPECT_FALSE(views.ViewHolds(ScriptView::History, "안녕히"));
}

// A script's wait reads only what came since its last look, and still sees every change:
// a line completed later, a text over a line break, the user's typing, a cleared view.
TEST_F(ControlViewsTest, AHistoryIsReadOnlyWhereItChanged) {
    tabs.InsertItem(2, KO("방"), 0);
    tabs.SetCurSel(2);
    rooms[0]->window.ShowWindow(ui::SW_SHOW);
    // One object is kept for the whole test, because what it remembers between two looks is what
    // is tested. A new one each time would read everything afresh and hide a stale answer.
    ControlViews views(control);
    ui::CHistoryView& history = rooms[0]->history;
    Append(history, "kim\t:  hello\n", ui::RGB(0, 0, 0));
    Append(history, "lee\t:  half", ui::RGB(0, 0, 255));
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "hello"));
    // This look has seen the open line without finding the text. The next append completes that
    // same line, so it must be read again and not skipped as known.
    EXPECT_FALSE(views.ViewHolds(ScriptView::History, "half a line"));
    Append(history, " a line\n", ui::RGB(0, 0, 255));
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "half a line"));
    // The text sought spans two lines, so the lines cannot be searched one at a time.
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "hello\nlee"));
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "line\n"));
    EXPECT_FALSE(views.ViewHolds(ScriptView::History, "absent"));
    for (int i = 0; i < 500; ++i) {
        Append(history, "line " + std::to_string(i) + "\n", ui::RGB(0, 0, 0));
    }
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "line 499"));
    EXPECT_EQ(views.Lines(history).size(), 502u);
    // Both halves were appended in the same blue, so they read as one run although they came in
    // two calls.
    EXPECT_EQ(views.Lines(history)[1].runs[0].text, "lee\t:  half a line");

    // The user types into a line read before: it is read again, by a wait for a text it
    // looked for before as well.
    EXPECT_FALSE(views.ViewHolds(ScriptView::History, "typed line 499"));
    const long lastLine =
        history.GetTextLength() - static_cast<long>(std::string("line 499\n").size());
    // The click puts the caret at the start of that line, so the typed text lands in front of it
    // and no line is added.
    ui::CUserInput::Click(history, history.GetCharPos(lastLine));
    ui::CUserInput::TypeText(history, "typed ");
    EXPECT_TRUE(views.ViewHolds(ScriptView::History, "typed line 499"));
    EXPECT_EQ(views.Lines(history)[501].text, "typed line 499");
    // Clears the view without an append. What was read before must be forgotten, or "hello" would
    // still be found.
    history.SetWindowText("");
    EXPECT_FALSE(views.ViewHolds(ScriptView::History, "hello"));
    EXPECT_TRUE(views.Lines(history).empty());
}

// What a wait that timed out shows of a long list or history: enough to see what was
// there, not thousands of lines. A list shows its first rows, a history its last lines.
TEST_F(ControlViewsTest, ALongListOrHistoryIsDescribedInPart) {
    ControlViews views(control);
    // Splits a description at its line breaks. A break at the very end adds no empty line, and a
    // last line without one is still taken, since substr stops at the end of the text.
    auto describedLines = [&](ScriptView view) {
        std::vector<std::string> lines;
        std::string text = views.Describe(view);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    };
    struct Case {
        int count;
        std::size_t lines;
        std::string first;
        std::string last;
    };
    // Twenty rows are the most that are listed, and exactly twenty are shown without a remark. Of
    // 3000, twenty are shown and one line counts the remaining 2980, which makes 21.
    const Case cases[] = {
        {20, 20, "  room0 | ", "  room19 | "},
        {3000, 21, "  room0 | ", "  ... and 2980 more rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Without this the second case would add its rows to those of the first and the count
        // would be wrong.
        lists[0].DeleteAllItems();
        for (int i = 0; i < c.count; ++i) {
            lists[0].InsertItem(i, "room" + std::to_string(i));
        }
        const auto lines = describedLines(ScriptView::Channels);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
    }

    tabs.InsertItem(2, KO("방"), 0);
    tabs.SetCurSel(2);
    // Fifty lines leave the last twenty, 30 to 49, with one line before them that counts the 30
    // left out: 21 in all.
    for (int i = 0; i < 50; ++i) {
        Append(rooms[0]->history, "line " + std::to_string(i) + "\n", ui::RGB(0, 0, 0));
    }
    const auto lines = describedLines(ScriptView::History);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "  ... 30 earlier lines");
    EXPECT_EQ(lines[1], "  line 30");
    EXPECT_EQ(lines.back(), "  line 49");
}

TEST_F(ControlViewsTest, TheDumpShowsTabsListsAndRoomsWithTheirHosts) {
    tabs.InsertItem(2, KO("비밀방"), 2);
    tabs.SetCurSel(2);
    rooms[2]->window.ShowWindow(ui::SW_SHOW);
    // The icon is what marks the host: the two rows are otherwise alike, and only the first must
    // come out with "host" true.
    rooms[2]->members.InsertItem(0, KO("김철수"), ControlViews::kHostIcon);
    rooms[2]->members.InsertItem(1, KO("이영희"), 1);
    Append(rooms[2]->history, "김철수\t/red\n", ui::RGB(255, 0, 0));

    QJsonObject d = host::ViewDump::Views(ControlViews(control));
    EXPECT_EQ(d["tabs"].toObject()["selected"].toInt(), 2);
    QJsonArray items = d["tabs"].toObject()["items"].toArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].toObject()["text"].toString(), QString::fromUtf8("비밀방"));
    EXPECT_EQ(items[2].toObject()["data"].toInt(), 2);
    EXPECT_EQ(d["lists"].toObject()["users"].toObject()["columns"].toArray().size(), 2);

    QJsonArray r = d["rooms"].toArray();
    ASSERT_EQ(r.size(), 3);
    // A room without a tab is still dumped, with a null name and tab -1, so the array's index
    // stays the slot.
    EXPECT_TRUE(r[0].toObject()["name"].isNull());
    EXPECT_EQ(r[0].toObject()["tab"].toInt(), -1);
    QJsonObject room = r[2].toObject();
    // No window text was set for the room, so this name comes from its tab.
    EXPECT_EQ(room["name"].toString(), QString::fromUtf8("비밀방"));
    // "current" follows the selected tab and "visible" the window itself. They are set by two
    // separate calls above, so neither follows from the other here.
    EXPECT_TRUE(room["current"].toBool());
    EXPECT_TRUE(room["visible"].toBool());
    QJsonArray members = room["members"].toArray();
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].toObject()["nickname"].toString(), QString::fromUtf8("김철수"));
    EXPECT_TRUE(members[0].toObject()["host"].toBool());
    EXPECT_FALSE(members[1].toObject()["host"].toBool());
    QJsonArray history = room["history"].toArray();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].toObject()["runs"].toArray()[0].toObject()["colour"].toString(),
              "#ff0000");
}

}  // namespace
