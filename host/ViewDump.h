// The view state of the control as JSON, for a script's dump: the tabs and the
// selected one, every list's columns and rows, and each room's history lines (with their
// colours) and members (with the host's crown).
#pragma once

#include <QJsonObject>
#include <vector>

#include "host/ControlViews.h"
#include "platform/ui/ScriptedModalRunner.h"

namespace host {

class ViewDump {
public:
    static QJsonObject Views(const ControlViews& views);
    // What the modality seam showed: message boxes, dialogs and popup menus.
    static QJsonArray MessageBoxes(const std::vector<ui::CMessageBoxRecord>& boxes);
    static QJsonArray Dialogs(const std::vector<ui::CDialogRecord>& dialogs);
    static QJsonArray Menus(const std::vector<ui::CMenuRecord>& menus);
};

}  // namespace host
