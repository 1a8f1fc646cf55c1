/*
 * Checks the report list through its public calls, through simulated mouse and keyboard input, and
 * through the Qt model behind its view. The fixture builds a chain of windows: the top window
 * holds an owner, the owner holds a sorted list, and the list's notifications come back to the
 * owner's log. Larger tests run the same operations on the list and on a plain vector and compare
 * the two. Others look at what the model has been told, because rows added in one turn of the
 * event loop are stored at once but reach the view later. For those tests the order of inserts,
 * queries and ProcessPendingEvents calls matters.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QBuffer>
#include <QEvent>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/IconList.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/detail/ReportState.h"

namespace {

using ui::CPoint;
using ui::CRect;
using ui::LRESULT;

// A list that remembers the row under the last press, as the chat lists do.
class CTrackingList : public ui::CReportList {
public:
    static const ui::CMessageMap<CTrackingList> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    // -1 before the first press and after a press that hits no row. It is public so that the owner
    // can read it while handling a notification.
    int clickedRow = -1;

protected:
    // The styles are added before the window exists, so a caller that passes just WS_CHILD and
    // WS_VISIBLE still gets a sorted, single-selection report list. The base class must see the
    // changed structure, hence the call at the end.
    bool PreCreateWindow(ui::CCreateStruct& cs) override {
        cs.style |=
            ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::LVS_SORTASCENDING;
        cs.exStyle |= ui::WS_EX_CLIENTEDGE;
        return CReportList::PreCreateWindow(cs);
    }
    void PostCreateWindow() override { SetExtendedStyle(ui::LVS_EX_FULLROWSELECT); }
    void OnLButtonDown(unsigned flags, CPoint p) {
        // Recorded before the base class handles the press, because that handling can lead to
        // NM_CLICK, and the owner reads clickedRow when it arrives. With the two lines swapped,
        // the owner could log the row of the previous press.
        clickedRow = HitTest(p);
        CReportList::OnLButtonDown(flags, p);
    }
    void OnRButtonDown(unsigned flags, CPoint p) {
        clickedRow = HitTest(p);
        CReportList::OnRButtonDown(flags, p);
    }
};

const ui::CMessageMap<CTrackingList> CTrackingList::kMessageMap{
    &ui::CReportList::kMessageMap,
    {
        ui::OnLButtonDownRow(&CTrackingList::OnLButtonDown),
        ui::OnRButtonDownRow(&CTrackingList::OnRButtonDown),
    }};

// The owner: records what its list tells it and what the list knew at that moment.
class COwner : public ui::CWnd {
public:
    static const ui::CMessageMap<COwner> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }
    CTrackingList list;
    std::vector<std::string> log;

protected:
    // Logs the row the list remembered, not one from the notification, so the entry shows whether
    // clickedRow was already up to date.
    void OnClick() { log.push_back("click " + std::to_string(list.clickedRow)); }
    // The cast relies on this handler being mapped just to NM_DBLCLK from the list, whose header
    // is the start of a CListNotify. A notification without that larger structure must not be
    // routed here.
    void OnDblClk(const ui::CNotifyHeader& h, LRESULT&) {
        log.push_back("dblclk " + std::to_string(static_cast<const ui::CListNotify&>(h).item));
    }
    // A negative x marks a request from the keyboard, which has no mouse position.
    void OnContextMenu(ui::CWnd*, CPoint p) { log.push_back(p.x < 0 ? "menu key" : "menu"); }
};

// The notification rows match control id 1002, so a list created under another id would leave the
// log empty.
const ui::CMessageMap<COwner> COwner::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnNotifyRow(ui::NM_CLICK, 1002, &COwner::OnClick),
        ui::OnNotifyRow(ui::NM_DBLCLK, 1002, &COwner::OnDblClk),
        ui::OnContextMenuRow(&COwner::OnContextMenu),
    }};

class ReportListTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // The base fixture comes first, as the owner below is created as a child of its top
        // window.
        uitest::UiTest::SetUp();
        ASSERT_TRUE(owner.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 500, 300), &top, 1));
        ASSERT_TRUE(
            owner.list.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 400, 250), &owner, 1002));
        owner.list.InsertColumn(0, "name", 100);
        owner.list.InsertColumn(1, "topic", 100);
    }
    COwner owner;
};

// The requested index has no say in a sorted list. Before the Hangul case the rows are apple,
// kiwi, kiwi, mango, zebra, so it lands at 5; "Apple" asks for 9 and lands at 0.
TEST_F(ReportListTest, SortedInsertReportsWhereTheRowLanded) {
    struct Case {
        std::string text;
        int requested;
        int landed;
    };
    const std::vector<Case> cases = {
        {"mango", 0, 0},    {"apple", 1, 0}, {"zebra", 0, 2},
        {"kiwi", 5, 1},     {"kiwi", 0, 2},  // equal texts keep insertion order
        {KO("가나"), 0, 5},                  // CP949 bytes sort after ASCII
        {"Apple", 9, 0},                     // byte order: capitals first
    };
    for (const Case& c : cases) {
        int at = owner.list.InsertItem(c.requested, c.text);
        EXPECT_EQ(at, c.landed) << c.text;
        // The landing index is where later cells go.
        EXPECT_TRUE(owner.list.SetItemText(at, 1, "t-" + c.text));
    }
    std::vector<std::string> rows;
    for (int i = 0; i < owner.list.GetItemCount(); ++i) {
        rows.push_back(owner.list.GetItemText(i, 0) + "|" + owner.list.GetItemText(i, 1));
    }
    // Each text is still beside its own second cell, although later inserts moved most rows after
    // their cells were set.
    EXPECT_EQ(rows, (std::vector<std::string>{"Apple|t-Apple", "apple|t-apple", "kiwi|t-kiwi",
                                              "kiwi|t-kiwi", "mango|t-mango", "zebra|t-zebra",
                                              KO("가나") + "|t-" + KO("가나")}));
}

TEST_F(ReportListTest, ManyRowsAgreeWithASortedReference) {
    // Enough rows to spread over many storage blocks, inserted, deleted and found.
    std::vector<std::string> reference;
    // A fixed seed makes each run repeat the same sequence, so a failing step number can be
    // reproduced.
    unsigned x = 7;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        std::string name = "n";
        // The low bits of such a generator repeat after short cycles, so they are shifted out.
        // With 700 possible names for 3000 inserts, duplicates are certain.
        name += std::to_string((x >> 10) % 700);
        // upper_bound gives the place after equal names, the same rule the list follows. The order
        // is by bytes, so "n10" comes before "n9".
        auto it = std::upper_bound(reference.begin(), reference.end(), name);
        int expected = static_cast<int>(it - reference.begin());
        reference.insert(it, name);
        ASSERT_EQ(owner.list.InsertItem(0, name), expected) << i;
        // One step in seven also deletes, right after an insert, so the reference cannot be empty
        // here. That makes 429 deletions and leaves 2571 rows.
        if (i % 7 == 3) {
            int victim = static_cast<int>((x >> 4) % reference.size());
            reference.erase(reference.begin() + victim);
            ASSERT_TRUE(owner.list.DeleteItem(victim));
        }
    }
    ASSERT_EQ(owner.list.GetItemCount(), static_cast<int>(reference.size()));
    for (int i = 0; i < owner.list.GetItemCount(); i += 37) {
        EXPECT_EQ(owner.list.GetItemText(i, 0), reference[static_cast<std::size_t>(i)]);
    }
    // The last name may occur several times, and FindItem must return the first of them.
    int first = static_cast<int>(std::find(reference.begin(), reference.end(), reference.back()) -
                                 reference.begin());
    EXPECT_EQ(owner.list.FindItem(reference.back()), first);
}

// Every operation on a long list, sorted or not, against a plain vector doing the same:
// enough rows for storage blocks to split, merge and empty, searches by text (Latin case
// ignored, duplicates, a start row) and by icon, swaps and renames of column 0.
TEST_F(ReportListTest, LongListsAgreeWithAPlainReference) {
    struct Ref {
        std::string text;
        int image;
    };
    // Working byte by byte is enough for the names made here, since both bytes of the one Hangul
    // prefix lie above the ASCII letters.
    auto lower = [](std::string t) {
        for (char& c : t) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        return t;
    };
    for (bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        ui::CReportList list;
        ASSERT_TRUE(list.Create(
            ui::WS_CHILD | ui::WS_VISIBLE | ui::LVS_REPORT | (sorted ? ui::LVS_SORTASCENDING : 0u),
            CRect(0, 0, 300, 200), &owner, 7));
        list.InsertColumn(0, "name", 100);
        std::vector<Ref> ref;
        unsigned x = 99;
        // Gives a number from 0 to n - 1 and moves the generator on. n must not be 0, so callers
        // pass a constant, add to the row count, or run when rows exist.
        auto next = [&x](unsigned n) {
            x = x * 1103515245u + 12345u;
            return (x >> 8) % n;
        };
        // Short names, and long ones that share their first 16 bytes.
        auto name = [&] {
            std::string t = (next(2) ? "Kim" : "kim") + std::to_string(next(900));
            // One name in six gets the Hangul prefix and one in six the long one. That prefix has
            // 19 bytes, so a comparison that stops after 16 would take different names for equal.
            unsigned form = next(6);
            return form == 0 ? KO("김") + t : form == 1 ? "a room of the kind " + t : t;
        };
        // The list grows to a few thousand rows, then shrinks to a few.
        for (int op = 0; op < 12000; ++op) {
            const unsigned roll = next(10);
            // In the first half, five rolls in ten insert and two delete, so the list grows. In
            // the second half, rolls 0 to 5 become deletes, which makes seven in ten. An empty
            // list gets an insert, since the other operations need a row.
            const unsigned kind = ref.empty() ? 0 : op < 6000 ? roll : (roll < 6 ? 5 : roll);
            if (kind < 5) {  // insert
                std::string t = name();
                int image = static_cast<int>(next(3)) - 1;
                // Ranges from 0 to one past the end position: with 4 rows, 5 can be asked for and
                // must land at 4.
                int asked = static_cast<int>(next(static_cast<unsigned>(ref.size()) + 2));
                int at =
                    sorted
                        ? static_cast<int>(std::upper_bound(ref.begin(), ref.end(), t,
                                                            [](const std::string& a, const Ref& r) {
                                                                return a < r.text;
                                                            }) -
                                           ref.begin())
                        : std::min(asked, static_cast<int>(ref.size()));
                ref.insert(ref.begin() + at, {t, image});
                ASSERT_EQ(list.InsertItem(asked, t, image), at) << op;
            } else if (kind < 7) {  // delete
                int victim = static_cast<int>(next(static_cast<unsigned>(ref.size())));
                ref.erase(ref.begin() + victim);
                ASSERT_TRUE(list.DeleteItem(victim));
            } else if (kind == 7 && !sorted) {  // swap; a sorted list would lose its order
                // Both numbers may be the same, and swapping a row with itself must succeed too.
                int a = static_cast<int>(next(static_cast<unsigned>(ref.size())));
                int b = static_cast<int>(next(static_cast<unsigned>(ref.size())));
                std::swap(ref[static_cast<std::size_t>(a)], ref[static_cast<std::size_t>(b)]);
                ASSERT_TRUE(list.SwapItems(a, b));
            } else if (kind == 8) {  // icon
                int r = static_cast<int>(next(static_cast<unsigned>(ref.size())));
                ref[static_cast<std::size_t>(r)].image = static_cast<int>(next(2));
                ASSERT_TRUE(list.SetItemImage(r, ref[static_cast<std::size_t>(r)].image));
            } else if (kind == 9 && !sorted) {  // rename
                // Renaming in place could break the order that upper_bound relies on, so the
                // sorted pass skips it.
                int r = static_cast<int>(next(static_cast<unsigned>(ref.size())));
                ref[static_cast<std::size_t>(r)].text = name();
                ASSERT_TRUE(list.SetItemText(r, 0, ref[static_cast<std::size_t>(r)].text));
            }
            // The comparisons scan the whole reference, so they run at one step in 97.
            if (op % 97 != 0) {
                continue;
            }
            ASSERT_EQ(list.GetItemCount(), static_cast<int>(ref.size()));
            if (ref.empty()) {
                continue;
            }
            // A text that is there in some case, and one that may not be.
            const int n = static_cast<int>(ref.size());
            // The search begins after this row: -1 covers the whole list, and n - 1 leaves nothing
            // to search, so -1 is expected.
            const int start = static_cast<int>(next(static_cast<unsigned>(n) + 1)) - 1;
            for (std::string asked : {ref[next(static_cast<unsigned>(n))].text, name()}) {
                // Half of the searches use the lowered text, so "Kim5" must also be found as
                // "kim5".
                asked = next(2) ? lower(asked) : asked;
                int expected = -1;
                for (int i = start + 1; i < n && expected < 0; ++i) {
                    if (lower(ref[static_cast<std::size_t>(i)].text) == lower(asked)) {
                        expected = i;
                    }
                }
                ASSERT_EQ(list.FindItem(asked, start), expected) << op << " " << asked;
            }
            for (int image : {0, 1}) {
                int expected = -1;
                for (int i = start + 1; i < n && expected < 0; ++i) {
                    expected = ref[static_cast<std::size_t>(i)].image == image ? i : -1;
                }
                ASSERT_EQ(list.FindItemWithImage(image, start), expected) << op;
            }
            for (int i = 0; i < n; i += 41) {
                ASSERT_EQ(list.GetItemText(i, 0), ref[static_cast<std::size_t>(i)].text) << op;
                ASSERT_EQ(list.GetItemImage(i), ref[static_cast<std::size_t>(i)].image) << op;
            }
        }
        // The row count itself is one past the last row, so the swap must be refused.
        EXPECT_FALSE(list.SwapItems(0, static_cast<int>(ref.size())));
    }
}

// Rows added between two turns of the event loop reach the view together, in one
// notification; meanwhile the view keeps what it had, edits of it included, and what it
// holds on to (the selected row) follows its row when the new ones come.
TEST_F(ReportListTest, RowsAddedInOneTurnReachTheViewTogether) {
    // Reaches below the public interface to the Qt model, to tell what the view has been told from
    // what the list already stores.
    auto* state = static_cast<ui::detail::ReportState*>(owner.list.State());
    QAbstractItemModel* model = state->view->model();
    int notices = 0;
    // Counts notifications, not rows: two rows told together add one.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&notices] { ++notices; });
    auto shown = [model](int row, int column) {
        return model->data(model->index(row, column), Qt::DisplayRole).toString().toStdString();
    };
    for (const char* name : {"b", "d"}) {
        owner.list.InsertItem(0, name);
    }
    // Selecting needs the rows in the view, so it passes on both inserts at once without waiting
    // for the event loop.
    owner.list.SelectItem(1);  // "d"; the view learns of both rows first
    ASSERT_EQ(notices, 1);

    // The rows become a, a, b, c, d, e. "d" moves from 1 to 4 in the list while the view still has
    // it at 1.
    for (const char* name : {"e", "a", "c", "a"}) {
        owner.list.InsertItem(0, name);
    }
    EXPECT_EQ(owner.list.GetItemCount(), 6);
    EXPECT_EQ(owner.list.GetItemText(5, 0), "e");
    EXPECT_EQ(model->rowCount(), 2);                   // not yet told
    // The edit names the list's row 4 and has to be translated to row 1 of the view, which changes
    // at once although the four new rows are still waiting.
    ASSERT_TRUE(owner.list.SetItemText(4, 1, "dee"));  // "d", now at 4, is the view's row 1
    EXPECT_EQ(shown(1, 1), "dee");
    EXPECT_EQ(shown(0, 0), "b");

    ui::CApplication::ProcessPendingEvents();
    // Four inserts at scattered places add a single notification.
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(model->rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown(i, 0), owner.list.GetItemText(i, 0)) << i;
    }
    EXPECT_EQ(owner.list.GetSelectedItem(), 4);

    // Whatever needs the view to know the rows does not wait for the loop.
    owner.list.InsertItem(0, "0");
    CRect first = owner.list.GetItemRect(0);
    EXPECT_EQ(owner.list.HitTest(CPoint{first.left + 5, (first.top + first.bottom) / 2}), 0);
    EXPECT_EQ(shown(0, 0), "0");
    EXPECT_EQ(owner.list.GetSelectedItem(), 5);
}

// Rows that trade places off screen (a host moving up from far below) draw nothing; on
// screen they are drawn again.
TEST_F(ReportListTest, RowsTradingPlacesOffScreenDrawNothing) {
    class PaintCounter : public QObject {
    public:
        explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
        int paints = 0;

    protected:
        // Returning false lets the event go on to the widget, so counting does not change what is
        // drawn. Qt drops the filter when the counter is destroyed.
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };
    for (int i = 0; i < 300; ++i) {
        // Adding 1000 keeps the numbers at four digits, so byte order equals number order and row
        // i holds 1000 + i in this sorted list.
        owner.list.InsertItem(i, "row" + std::to_string(1000 + i));
    }
    // Lets the paints caused by the inserts happen before counting starts.
    ui::CApplication::ProcessPendingEvents();
    auto* state = static_cast<ui::detail::ReportState*>(owner.list.State());
    PaintCounter painted(state->view->viewport());

    ASSERT_TRUE(owner.list.SwapItems(200, 250));
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(painted.paints, 0);
    EXPECT_EQ(owner.list.GetItemText(200, 0), "row1250");

    // Row 250 holds "row1200" after the first swap, and this one brings it to the visible row 0.
    ASSERT_TRUE(owner.list.SwapItems(0, 250));
    ui::CApplication::ProcessPendingEvents();
    // Qt may merge or split repaints, so the check asks for at least one and not for an exact
    // number.
    EXPECT_GE(painted.paints, 1);
    EXPECT_EQ(owner.list.GetItemText(0, 0), "row1200");
}

// Rows that trade places again and again in one turn (the top row of a member list at
// every arrival) and rows edited are told once a run of neighbouring rows, at the rows
// the view holds.
TEST_F(ReportListTest, RowsEditedOrTradingPlacesInOneTurnAreToldOnceARun) {
    for (int i = 0; i < 300; ++i) {
        owner.list.InsertItem(i, "row" + std::to_string(1000 + i));
    }
    ui::CApplication::ProcessPendingEvents();
    auto* state = static_cast<ui::detail::ReportState*>(owner.list.State());
    QAbstractItemModel* model = state->view->model();
    std::vector<std::pair<int, int>> told;
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&told](const QModelIndex& top, const QModelIndex& bottom) {
                         told.emplace_back(top.row(), bottom.row());
                     });
    // An odd number of swaps leaves rows 0 and 1 exchanged, so the swap with row 250 then puts
    // "row1001" there and "row1250" at the top.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(owner.list.SwapItems(0, 1));
    }
    ASSERT_TRUE(owner.list.SwapItems(0, 250));
    EXPECT_TRUE(told.empty());
    owner.list.InsertItem(0, "a");  // not yet told: the view's rows 4 and 5 are rows 5 and 6
    ASSERT_TRUE(owner.list.SwapItems(5, 6));
    ASSERT_TRUE(owner.list.SetItemText(7, 0, "row1006b"));
    ASSERT_TRUE(owner.list.SetItemText(0, 0, "a0"));  // not yet in the view: nothing to tell
    ui::CApplication::ProcessPendingEvents();

    // Runs are given in the view's numbering before the insert. Rows 0 and 1 traded places, the
    // swap of 4 and 5 joins the edit of 6 into one run, and 250 stands alone. The new row 0 has no
    // entry.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 1}, {4, 6}, {250, 250}}));
    ASSERT_EQ(model->rowCount(), 301);
    // Covers the new row, the changed rows at their places after the insert, and an untouched
    // neighbour; the old row 250 is now 251.
    for (int i : {0, 1, 2, 5, 6, 7, 251}) {
        EXPECT_EQ(model->data(model->index(i, 0), Qt::DisplayRole).toString().toStdString(),
                  owner.list.GetItemText(i, 0))
            << i;
    }
    EXPECT_EQ(owner.list.GetItemText(1, 0), "row1250");
    EXPECT_EQ(owner.list.GetItemText(5, 0), "row1005");
    EXPECT_EQ(owner.list.GetItemText(7, 0), "row1006b");
}

TEST_F(ReportListTest, KeysMoveTheSelectionAndScrollToIt) {
    for (int i = 0; i < 200; ++i) {
        owner.list.InsertItem(i, "row" + std::to_string(1000 + i));
    }
    owner.list.SelectItem(0);
    ui::CUserInput::PressKey(owner.list, ui::CUserInput::Key::End);
    EXPECT_EQ(owner.list.GetSelectedItem(), 199);
    CRect client;
    owner.list.GetClientRect(client);
    // The rectangle is relative to the scrolled client area, so lying between its top and bottom
    // means the last row is fully visible.
    CRect last = owner.list.GetItemRect(199);
    EXPECT_GE(last.top, client.top);
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_EQ(owner.list.HitTest(CPoint{last.left + 5, (last.top + last.bottom) / 2}), 199);
    ui::CUserInput::PressKey(owner.list, ui::CUserInput::Key::Home);
    EXPECT_EQ(owner.list.GetSelectedItem(), 0);
    EXPECT_EQ(owner.list.HitTest(CPoint{5, owner.list.GetItemRect(0).top + 2}), 0);
}

TEST_F(ReportListTest, UnsortedListInsertsWhereAskedAndCellsReadBack) {
    ui::CReportList plain;
    // A plain CReportList without the sort style, since CTrackingList would add it. The three
    // inserts give z, then z a, then m z a.
    ASSERT_TRUE(plain.Create(ui::WS_CHILD | ui::LVS_REPORT, CRect(0, 0, 100, 100), &owner, 5));
    plain.InsertColumn(0, "a", 50);
    EXPECT_EQ(plain.InsertItem(0, "z"), 0);
    EXPECT_EQ(plain.InsertItem(7, "a"), 1);  // past the end: at the end
    EXPECT_EQ(plain.InsertItem(0, "m"), 0);
    EXPECT_EQ(plain.GetItemText(0, 0), "m");
    EXPECT_EQ(plain.GetItemText(2, 0), "a");
    EXPECT_EQ(plain.GetItemText(9, 0), "");  // no such row
    EXPECT_EQ(plain.GetItemText(0, 3), "");  // no such column
    EXPECT_FALSE(plain.SetItemText(0, 3, "x"));
    EXPECT_FALSE(plain.SetItemText(5, 0, "x"));
    // Removes "z" and leaves "m" and "a"; the refused delete that follows must not change the
    // count.
    EXPECT_TRUE(plain.DeleteItem(1));
    EXPECT_FALSE(plain.DeleteItem(5));
    EXPECT_EQ(plain.GetItemCount(), 2);
    EXPECT_TRUE(plain.DeleteAllItems());
    EXPECT_EQ(plain.GetItemCount(), 0);
    // Deleting all rows keeps the columns.
    EXPECT_EQ(plain.GetColumnCount(), 1);
}

TEST_F(ReportListTest, FindIgnoresLatinCaseButNotHangul) {
    owner.list.InsertItem(0, "Kim");
    owner.list.InsertItem(0, KO("김철수"));
    EXPECT_EQ(owner.list.FindItem("kim"), 0);
    EXPECT_EQ(owner.list.FindItem("KIM"), 0);
    // The whole text has to match; a beginning such as "Ki" is not enough.
    EXPECT_EQ(owner.list.FindItem("Ki"), -1);
    EXPECT_EQ(owner.list.FindItem(KO("김철수")), 1);
    EXPECT_EQ(owner.list.FindItem(KO("김철")), -1);
    // Two-byte characters whose second bytes differ only as Latin capital and small letter
    // (0x8141 and 0x8161) are different characters.
    ui::CReportList plain;
    ASSERT_TRUE(plain.Create(ui::WS_CHILD | ui::LVS_REPORT, CRect(0, 0, 100, 100), &owner, 5));
    plain.InsertColumn(0, "a", 50);
    plain.InsertItem(0, std::string("\x81\x41", 2));
    // Lowering the text byte by byte would turn the second byte 0x41 into 0x61 and wrongly report
    // a match.
    EXPECT_EQ(plain.FindItem(std::string("\x81\x61", 2)), -1);
    EXPECT_EQ(plain.FindItem(std::string("\x81\x41", 2)), 0);
}

TEST_F(ReportListTest, HitTestAndClickedRowBeforeTheParentHearsOfIt) {
    for (const char* name : {"a", "b", "c"}) {
        owner.list.InsertItem(0, name);
    }
    CRect r1 = owner.list.GetItemRect(1);
    ASSERT_FALSE(r1.IsRectEmpty());
    CPoint inRow1{r1.left + 150, (r1.top + r1.bottom) / 2};  // second column: full-row selection
    // Five row heights under row 1, well past row 2, which is the last.
    CPoint below{10, r1.bottom + 5 * r1.Height()};
    EXPECT_EQ(owner.list.HitTest(inRow1), 1);
    EXPECT_EQ(owner.list.HitTest(below), -1);
    EXPECT_EQ(owner.list.HitTest(CPoint{5, 2}), -1);  // the header

    ui::CUserInput::Click(owner.list, inRow1);
    EXPECT_EQ(owner.list.GetSelectedItem(), 1);
    ui::CUserInput::Click(owner.list, below);
    EXPECT_EQ(owner.list.GetSelectedItem(), -1);
    // The first press of a double click is reported as a click of its own, so the log gets "click
    // 1" before "dblclk 1".
    ui::CUserInput::DoubleClick(owner.list, inRow1);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"click 1", "click -1", "click 1", "dblclk 1"}));

    // A right press updates the row too; the menu request it brings goes on to the parent.
    owner.log.clear();
    // clickedRow is still 1 from the double click, so reading -1 afterwards shows that the right
    // press updated it.
    ui::CUserInput::RightClick(owner.list, below);
    EXPECT_EQ(owner.list.clickedRow, -1);
    ui::CUserInput::ContextMenuKey(owner.list);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"menu", "menu key"}));
}

TEST_F(ReportListTest, ClicksReachAListThatWasNeverOnScreen) {
    ui::CWnd hidden;
    // Created without WS_VISIBLE and without a parent, so nothing inside it appears on screen,
    // although the children carry the visible style.
    ASSERT_TRUE(hidden.Create(0, CRect(0, 0, 300, 200), nullptr, 0));
    COwner off;
    ASSERT_TRUE(off.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(0, 0, 300, 200), &hidden, 1));
    ASSERT_TRUE(off.list.Create(ui::WS_CHILD | ui::WS_VISIBLE, CRect(), &off, 1002));
    // The list starts with an empty rectangle and gets its size here. Row rectangles and hit tests
    // must follow the new size without the window being shown.
    off.list.MoveWindow(0, 0, 280, 180);
    off.list.InsertColumn(0, "name", 100);
    off.list.InsertItem(0, "a");
    off.list.InsertItem(0, "b");
    CRect r = off.list.GetItemRect(1);
    ASSERT_FALSE(r.IsRectEmpty());
    ui::CUserInput::Click(off.list, CPoint{r.left + 5, (r.top + r.bottom) / 2});
    EXPECT_EQ(off.log, (std::vector<std::string>{"click 1"}));
    EXPECT_EQ(off.list.GetSelectedItem(), 1);
}

TEST_F(ReportListTest, ColumnWidthsIncludingThoseComputedBelowZero) {
    struct Case {
        int asked;
        int shown;
    };
    // A width below zero is accepted and becomes 0, so -35 succeeds and reads back as a closed
    // column. A column that does not exist is refused.
    for (const Case& c : std::vector<Case>{{120, 120}, {0, 0}, {-35, 0}, {301, 301}}) {
        EXPECT_TRUE(owner.list.SetColumnWidth(0, c.asked));
        EXPECT_EQ(owner.list.GetColumnWidth(0), c.shown) << c.asked;
    }
    EXPECT_FALSE(owner.list.SetColumnWidth(7, 10));
    EXPECT_EQ(owner.list.GetColumnHeading(1), "topic");
    // Rows still hit-test and draw with a closed first column.
    owner.list.InsertItem(0, "x");
    owner.list.SetColumnWidth(0, -10);
    EXPECT_TRUE(owner.list.SaveScreenshot(testing::TempDir() + "/ui_closed_column.png"));
}

// Encodes the image in memory, so no file is needed. The length is passed explicitly because PNG
// data contains zero bytes, which would cut the string short.
std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST_F(ReportListTest, IconListCutsTheBitmapAndMasksOneColour) {
    // RGB32 carries no alpha, so the transparency found below can come just from the mask colour.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int x = 0; x < 16; ++x) {
        strip.setPixel(x, 0, qRgb(0, 0, 0));          // image 0: a black top line
        strip.setPixel(16 + x, 15, qRgb(200, 0, 0));  // image 1: a red bottom line
    }
    ui::CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromData(PngBytes(strip)));
    EXPECT_EQ(bitmap.GetSize(), (ui::CSize{32, 16}));
    EXPECT_FALSE(ui::CBitmap().LoadFromData("not an image"));

    ui::CIconList icons;
    ASSERT_TRUE(icons.Create(16, 16, ui::ILC_COLOR8 | ui::ILC_MASK, 2, 1));
    // The 32 pixel strip is cut into two images of 16, and Add returns the index of the first one.
    EXPECT_EQ(icons.Add(bitmap, ui::RGB(0, 0, 0)), 0);
    EXPECT_EQ(icons.GetImageCount(), 2);
    bool transparent = false;
    // The arguments are image, x and y: the point lies in the black top line of image 0, and black
    // is the mask colour. At y = 5 the same column is white and opaque.
    icons.GetPixel(0, 3, 0, &transparent);
    EXPECT_TRUE(transparent);  // the mask colour
    EXPECT_EQ(icons.GetPixel(0, 3, 5, &transparent), ui::RGB(255, 255, 255));
    EXPECT_FALSE(transparent);
    EXPECT_EQ(icons.GetPixel(1, 3, 15), ui::RGB(200, 0, 0));

    owner.list.SetImageList(&icons, ui::LVSIL_SMALL);
    int row = owner.list.InsertItem(0, "host", 0);
    EXPECT_EQ(owner.list.GetItemImage(row), 0);
    EXPECT_TRUE(owner.list.SetItemImage(row, 1));
    EXPECT_EQ(owner.list.GetItemImage(row), 1);
    // A row that does not exist gives -1, and setting its icon is refused.
    EXPECT_EQ(owner.list.GetItemImage(42), -1);
    EXPECT_FALSE(owner.list.SetItemImage(42, 0));
}

}  // namespace
