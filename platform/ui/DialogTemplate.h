// Dialog templates as plain data: positions and sizes in dialog units, converted
// with the dialog font's metrics when the dialog is made (horizontal: average
// character width / 4, vertical: character height / 8). Texts are CP949.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Styles.h"

namespace ui {

enum class CControlKind {
    Label,  // static text
    GroupBox,
    Edit,         // ES_* styles
    PushButton,   // BS_DEFPUSHBUTTON for the default button
    CheckBox,     // automatic
    RadioButton,  // automatic; WS_GROUP starts a group
    DropList,     // items below
    ListView,     // LVS_* styles, WS_EX_CLIENTEDGE
};

struct CDialogControl {
    int id = -1;  // -1 for controls nobody addresses
    CControlKind kind = CControlKind::Label;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    unsigned style = 0;                // WS_*, ES_*, BS_*, LVS_* bits beyond the kind
    unsigned exStyle = 0;
    std::vector<std::string> items;  // drop-down list items, in order
};

struct CDialogTemplate {
    int id = 0;
    std::string caption;
    std::string fontFace;  // e.g. KO("굴림")
    int pointSize = 9;
    int cx = 0, cy = 0;                    // client size in dialog units
    std::vector<CDialogControl> controls;  // template order is tab order
};

}  // namespace ui
