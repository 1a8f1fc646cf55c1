// The control's views as the host reads them for a script: the tab strip (1001), the
// room list (1002), the members of the room picked there (1003), the user list (1004)
// and the three room windows, each with its history and member list. Found by walking
// the control's child windows; nothing of the control is linked in.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HistoryMirror.h"
#include "host/ScriptCommand.h"
#include "platform/ui/Types.h"

namespace ui {
class CWnd;
class CTabStrip;
class CReportList;
class CHistoryView;
}  // namespace ui

namespace host {

class ControlViews {
public:
    // The member list's icons: 0 the host's crown, 1 a member.
    static constexpr int kHostIcon = 0;

    struct Room {
        int slot = 0;
        ui::CWnd* window = nullptr;
        ui::CHistoryView* history = nullptr;
        ui::CReportList* members = nullptr;
    };

    explicit ControlViews(ui::CWnd& control) : m_control(control) {}

    ui::CWnd& Control() const { return m_control; }
    ui::CTabStrip* Tabs() const;
    // In slot order.
    std::vector<Room> Rooms() const;
    // The room of the selected tab, when it is a room tab.
    std::optional<Room> CurrentRoom() const;
    // The tab showing a slot's room, -1 when none.
    int TabOfSlot(int slot) const;
    // The first tab with that text (UTF-8), -1 when none.
    int FindTab(const std::string& text) const;
    // Clicks the tab as a user would; false when there is no such tab.
    bool ClickTab(int index) const;
    // A list by its script name (members: the current room's), or nullptr.
    ui::CReportList* List(ScriptView view) const;
    ui::CHistoryView* History() const;

    // Cells (UTF-8) row by row.
    static std::vector<std::vector<std::string>> Rows(const ui::CReportList& list);
    static std::vector<std::string> Columns(const ui::CReportList& list);
    // A history's lines, read incrementally (see HistoryMirror).
    const std::vector<HistoryLine>& Lines(const ui::CHistoryView& history) const;
    // "#rrggbb"
    static std::string ColourName(ui::COLORREF colour);
    // The first row whose first column is text (UTF-8), -1 when none.
    static int FindRow(const ui::CReportList& list, const std::string& text);
    // Whether any cell or line holds the text (UTF-8).
    bool ViewHolds(ScriptView view, const std::string& text) const;
    // What the view holds, one line per row, for messages: a list's first rows and a
    // history's last lines, at most kDescribedLines of them, and how many more there are.
    static constexpr int kDescribedLines = 20;
    std::string Describe(ScriptView view) const;

private:
    ui::CWnd& m_control;
    mutable std::unordered_map<const ui::CHistoryView*, HistoryMirror> m_histories;
};

}  // namespace host
