/*
 * Reads the embedded control's child windows and hands their content to scripts as UTF-8. Fixed
 * lists and the tab strip come from dialog item ids, rooms from a walk over the children; the
 * selected tab's item data is the slot that links a tab to its room. CurrentRoom joins the two,
 * and the member list and the history are reached through it. Windows are looked up afresh on each
 * call, so the pointers are meant for immediate use; only m_histories carries state from one call
 * to the next.
 */
#include "host/ControlViews.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/Cp949.h"
#include "platform/ui/HistoryView.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"

namespace host {

namespace {
std::string Utf8(const std::string& cp949) {
    return text::Cp949ToUtf8(cp949);
}

// Looks at the windows GetChildWindows returns for this parent, without descending further; the
// first of the wanted kind wins.
template <typename T>
T* ChildOfKind(const ui::CWnd& parent) {
    for (ui::CWnd* w : parent.GetChildWindows()) {
        if (auto* t = dynamic_cast<T*>(w)) {
            return t;
        }
    }
    return nullptr;
}
}  // namespace

ui::CTabStrip* ControlViews::Tabs() const {
    return dynamic_cast<ui::CTabStrip*>(m_control.GetDlgItem(IDC_TAB_CHAT));
}

std::vector<ControlViews::Room> ControlViews::Rooms() const {
    // A room is a plain child window holding a history and a member list.
    std::vector<Room> rooms;
    for (ui::CWnd* w : m_control.GetChildWindows()) {
        // The control's own lists and tab strip are children too, but never rooms, so they are
        // passed over before their children are looked at.
        if (dynamic_cast<ui::CReportList*>(w) || dynamic_cast<ui::CTabStrip*>(w) ||
            dynamic_cast<ui::CHistoryView*>(w)) {
            continue;
        }
        auto* history = ChildOfKind<ui::CHistoryView>(*w);
        auto* members = ChildOfKind<ui::CReportList>(*w);
        if (history != nullptr && members != nullptr) {
            // The slot is the number of rooms found so far: the first gets 0, the next 1. A child
            // lacking a history or a member list uses up no number, and the count has to agree
            // with the slot kept in each tab's item data.
            rooms.push_back({static_cast<int>(rooms.size()), w, history, members});
        }
    }
    return rooms;
}

int ControlViews::TabOfSlot(int slot) const {
    ui::CTabStrip* tabs = Tabs();
    if (tabs == nullptr) {
        return -1;
    }
    // Room tabs start at index 2; CurrentRoom draws the same line, so item data of the first two
    // tabs is never taken for a slot.
    for (int i = 2; i < tabs->GetItemCount(); ++i) {
        if (tabs->GetItemData(i) == slot) {
            return i;
        }
    }
    return -1;
}

// The tab text is converted before comparing, so the caller passes UTF-8. A missing tab strip
// gives -1, just as an unknown text does.
int ControlViews::FindTab(const std::string& text) const {
    ui::CTabStrip* tabs = Tabs();
    for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
        if (Utf8(tabs->GetItemText(i)) == text) {
            return i;
        }
    }
    return -1;
}

// A negative index is refused, so the -1 of FindTab or TabOfSlot can be passed straight in.
bool ControlViews::ClickTab(int index) const {
    ui::CTabStrip* tabs = Tabs();
    if (tabs == nullptr || index < 0 || index >= tabs->GetItemCount()) {
        return false;
    }
    ui::CRect r = tabs->GetItemRect(index);
    // Aims at the middle of the tab: with left 10 and width 60, x is 40.
    ui::CUserInput::Click(*tabs, {r.left + r.Width() / 2, r.top + r.Height() / 2});
    return true;
}

std::optional<ControlViews::Room> ControlViews::CurrentRoom() const {
    ui::CTabStrip* tabs = Tabs();
    // Covers a list tab as well as a negative selection, before the selection is used as an index.
    if (tabs == nullptr || tabs->GetCurSel() < 2) {
        return std::nullopt;
    }
    long slot = tabs->GetItemData(tabs->GetCurSel());
    for (const Room& r : Rooms()) {
        if (r.slot == slot) {
            return r;
        }
    }
    return std::nullopt;
}

// Channels, ChannelMembers and Users are fixed dialog items, whichever tab is selected; Members
// follows the selected tab and is null on a list tab. History is no list, so callers get it from
// History().
ui::CReportList* ControlViews::List(ScriptView view) const {
    switch (view) {
        case ScriptView::Channels:
            return dynamic_cast<ui::CReportList*>(m_control.GetDlgItem(IDC_LSC_CHANNELS));
        case ScriptView::ChannelMembers:
            return dynamic_cast<ui::CReportList*>(m_control.GetDlgItem(IDC_LSC_CHANNEL_MEMBERS));
        case ScriptView::Users:
            return dynamic_cast<ui::CReportList*>(m_control.GetDlgItem(IDC_LSC_USERS));
        case ScriptView::Members: {
            auto room = CurrentRoom();
            return room ? room->members : nullptr;
        }
        case ScriptView::History:
            return nullptr;
    }
    return nullptr;
}

ui::CHistoryView* ControlViews::History() const {
    auto room = CurrentRoom();
    return room ? room->history : nullptr;
}

std::vector<std::vector<std::string>> ControlViews::Rows(const ui::CReportList& list) {
    std::vector<std::vector<std::string>> rows;
    // At least one column is read, so a list without headings still gives its first cell per row,
    // while Columns returns nothing for it.
    int columns = std::max(1, list.GetColumnCount());
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < columns; ++c) {
            cells.push_back(Utf8(list.GetItemText(r, c)));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::vector<std::string> ControlViews::Columns(const ui::CReportList& list) {
    std::vector<std::string> columns;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        columns.push_back(Utf8(list.GetColumnHeading(c)));
    }
    return columns;
}

// The first look at a history creates its mirror, keyed by the view's address. The returned
// reference is to the mirror's own lines, which the next call for that history changes.
const std::vector<HistoryLine>& ControlViews::Lines(const ui::CHistoryView& history) const {
    return m_histories[&history].Update(history);
}

std::string ControlViews::ColourName(ui::COLORREF colour) {
    // Seven characters and the closing null fill the buffer exactly: red 255, green 128, blue 0
    // give "#ff8000".
    char name[8];
    std::snprintf(name, sizeof name, "#%02x%02x%02x", ui::GetRValue(colour), ui::GetGValue(colour),
                  ui::GetBValue(colour));
    return name;
}

// Compares the whole first cell, not a part of it as ViewHolds does.
int ControlViews::FindRow(const ui::CReportList& list, const std::string& text) {
    for (int r = 0; r < list.GetItemCount(); ++r) {
        if (Utf8(list.GetItemText(r, 0)) == text) {
            return r;
        }
    }
    return -1;
}

bool ControlViews::ViewHolds(ScriptView view, const std::string& text) const {
    if (view == ScriptView::History) {
        ui::CHistoryView* history = History();
        // The search position lives in the mirror, so repeated calls while waiting for a text
        // don't reread the whole history.
        return history != nullptr && m_histories[history].Holds(*history, text);
    }
    ui::CReportList* list = List(view);
    if (list == nullptr) {
        return false;
    }
    for (const auto& row : Rows(*list)) {
        // Each cell is searched alone; a text that would span two columns is not found.
        for (const auto& cell : row) {
            if (cell.find(text) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

std::string ControlViews::Describe(ScriptView view) const {
    std::string out;
    if (view == ScriptView::History) {
        ui::CHistoryView* history = History();
        if (history == nullptr) {
            return "(no room tab is selected)";
        }
        // Tail leaves m_histories untouched, so describing a view doesn't disturb a running
        // search. With 25 lines, total is 25, the last 20 are returned and the text opens with
        // "... 5 earlier lines".
        std::size_t total = 0;
        const std::vector<HistoryLine> lines =
            HistoryMirror::Tail(*history, kDescribedLines, &total);
        if (total > lines.size()) {
            out += "  ... " + std::to_string(total - lines.size()) + " earlier lines\n";
        }
        for (const HistoryLine& line : lines) {
            out += "  " + line.text + "\n";
        }
    } else {
        ui::CReportList* list = List(view);
        if (list == nullptr) {
            return view == ScriptView::Members ? "(no room tab is selected)" : "(no such list)";
        }
        const auto rows = Rows(*list);
        // A list is cut at the other end from a history: of 25 rows the first 20 are shown,
        // followed by "... and 5 more rows".
        const std::size_t shown = std::min<std::size_t>(rows.size(), kDescribedLines);
        for (std::size_t i = 0; i < shown; ++i) {
            std::string joined;
            for (const auto& cell : rows[i]) {
                joined += (joined.empty() ? "" : " | ") + cell;
            }
            out += "  " + joined + "\n";
        }
        if (rows.size() > shown) {
            out += "  ... and " + std::to_string(rows.size() - shown) + " more rows\n";
        }
    }
    return out.empty() ? "(empty)" : out;
}

}  // namespace host
