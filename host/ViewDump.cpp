/*
 * Turns the control's views and the modal runner's records into Qt JSON values. Views() gathers
 * the enabled state, tabs, lists and rooms in one object, using the small builders above it for
 * lists, history lines and members. The other three functions each map a vector of records to an
 * array in the same order. Nothing here keeps state between calls, so each result is built afresh
 * from what the views or records hold at that moment.
 */
#include "host/ViewDump.h"

#include <QJsonArray>
#include <QString>

#include "platform/text/Cp949.h"
#include "platform/ui/HistoryView.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Wnd.h"

namespace host {

namespace {

// Takes text that is already UTF-8, as what ControlViews returns is treated here. Text read
// straight from the tab strip or a modal record goes through FromCp949 instead; mixing the two up
// garbles Korean text.
QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
QString FromCp949(const std::string& cp949) {
    return Q(text::Cp949ToUtf8(cp949));
}

QJsonArray Strings(const std::vector<std::string>& items) {
    QJsonArray a;
    for (const auto& s : items) {
        a.append(Q(s));
    }
    return a;
}

QJsonObject ListJson(const ui::CReportList& list) {
    QJsonArray rows;
    for (const auto& row : ControlViews::Rows(list)) {
        rows.append(Strings(row));
    }
    return {{"columns", Strings(ControlViews::Columns(list))},
            {"rows", rows},
            {"selected", list.GetSelectedItem()},
            {"visible", list.IsWindowVisible()}};
}

QJsonArray HistoryJson(const ControlViews& views, const ui::CHistoryView& history) {
    QJsonArray lines;
    for (const HistoryLine& line : views.Lines(history)) {
        QJsonArray runs;
        for (const HistoryRun& run : line.runs) {
            runs.append(QJsonObject{{"text", Q(run.text)},
                                    {"colour", Q(ControlViews::ColourName(run.colour))}});
        }
        lines.append(QJsonObject{{"text", Q(line.text)}, {"runs", runs}});
    }
    return lines;
}

QJsonArray MembersJson(const ui::CReportList& members) {
    QJsonArray out;
    auto rows = ControlViews::Rows(members);
    // The row index doubles as the item index for the icon, so the rows must be in the list's own
    // item order.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        int icon = members.GetItemImage(r);
        out.append(QJsonObject{{"cells", Strings(rows[r])},
                               {"nickname", Q(rows[r].empty() ? "" : rows[r][0])},
                               {"host", icon == ControlViews::kHostIcon},
                               {"icon", icon}});
    }
    return out;
}

}  // namespace

QJsonObject ViewDump::Views(const ControlViews& views) {
    QJsonObject out;
    out["enabled"] = views.Control().IsWindowEnabled();

    QJsonObject tabs;
    // Without a tab strip "tabs" stays an empty object, whereas a strip that has no tabs still
    // gives "items" (empty) and "selected".
    if (ui::CTabStrip* strip = views.Tabs()) {
        QJsonArray items;
        for (int i = 0; i < strip->GetItemCount(); ++i) {
            items.append(QJsonObject{{"text", FromCp949(strip->GetItemText(i))},
                                     {"data", static_cast<int>(strip->GetItemData(i))}});
        }
        tabs = {{"items", items}, {"selected", strip->GetCurSel()}};
    }
    out["tabs"] = tabs;

    QJsonObject lists;
    const std::pair<const char*, ScriptView> kLists[] = {
        {"channels", ScriptView::Channels},
        {"channelmembers", ScriptView::ChannelMembers},
        {"users", ScriptView::Users},
    };
    for (const auto& [name, view] : kLists) {
        // A list that is not there has no key at all, so a reader can tell it from a list with
        // zero rows.
        if (ui::CReportList* list = views.List(view)) {
            lists[name] = ListJson(*list);
        }
    }
    out["lists"] = lists;

    QJsonArray rooms;
    auto current = views.CurrentRoom();
    for (const ControlViews::Room& room : views.Rooms()) {
        int tab = views.TabOfSlot(room.slot);
        QJsonObject r{{"slot", room.slot},
                      {"tab", tab},
                      {"name", tab >= 0 ? QJsonValue(FromCp949(views.Tabs()->GetItemText(tab)))
                                        : QJsonValue()},
                      {"current", current && current->slot == room.slot},
                      {"visible", room.window->IsWindowVisible()},
                      {"history", HistoryJson(views, *room.history)},
                      {"members", MembersJson(*room.members)}};
        rooms.append(r);
    }
    out["rooms"] = rooms;
    return out;
}

QJsonArray ViewDump::MessageBoxes(const std::vector<ui::CMessageBoxRecord>& boxes) {
    QJsonArray out;
    for (const auto& b : boxes) {
        out.append(QJsonObject{{"text", FromCp949(b.text)}, {"caption", FromCp949(b.caption)}});
    }
    return out;
}

QJsonArray ViewDump::Dialogs(const std::vector<ui::CDialogRecord>& dialogs) {
    QJsonArray out;
    for (const auto& d : dialogs) {
        out.append(QJsonObject{{"template", d.templateId},
                               {"caption", FromCp949(d.caption)},
                               {"result", d.result},
                               {"answered", d.expected && !d.leftOpen}});
    }
    return out;
}

QJsonArray ViewDump::Menus(const std::vector<ui::CMenuRecord>& menus) {
    QJsonArray out;
    for (const auto& m : menus) {
        QJsonArray items;
        for (const auto& item : m.items) {
            items.append(QJsonObject{
                {"id", item.id}, {"text", FromCp949(item.text)}, {"enabled", item.enabled}});
        }
        out.append(
            QJsonObject{{"caption", FromCp949(m.caption)}, {"items", items}, {"picked", m.picked}});
    }
    return out;
}

}  // namespace host
