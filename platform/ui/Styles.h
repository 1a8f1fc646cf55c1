// Window and control style bits, with their classic values, so that callers can write
// style values such as 0x50200044 as they stand.
#pragma once

namespace ui {

// Window styles.
inline constexpr unsigned WS_CHILD = 0x40000000;
inline constexpr unsigned WS_VISIBLE = 0x10000000;
inline constexpr unsigned WS_DISABLED = 0x08000000;
inline constexpr unsigned WS_BORDER = 0x00800000;
inline constexpr unsigned WS_VSCROLL = 0x00200000;
inline constexpr unsigned WS_HSCROLL = 0x00100000;
inline constexpr unsigned WS_GROUP = 0x00020000;
inline constexpr unsigned WS_TABSTOP = 0x00010000;

// Extended window styles.
inline constexpr unsigned WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr unsigned WS_EX_CLIENTEDGE = 0x00000200;

// Edit styles.
inline constexpr unsigned ES_LEFT = 0x0000;
inline constexpr unsigned ES_MULTILINE = 0x0004;
inline constexpr unsigned ES_PASSWORD = 0x0020;
inline constexpr unsigned ES_AUTOVSCROLL = 0x0040;
inline constexpr unsigned ES_AUTOHSCROLL = 0x0080;
inline constexpr unsigned ES_READONLY = 0x0800;
inline constexpr unsigned ES_WANTRETURN = 0x1000;

// Button styles.
inline constexpr unsigned BS_PUSHBUTTON = 0x0000;
inline constexpr unsigned BS_DEFPUSHBUTTON = 0x0001;
inline constexpr unsigned BS_AUTOCHECKBOX = 0x0003;
inline constexpr unsigned BS_GROUPBOX = 0x0007;
inline constexpr unsigned BS_AUTORADIOBUTTON = 0x0009;

// Combo box styles.
inline constexpr unsigned CBS_DROPDOWNLIST = 0x0003;
inline constexpr unsigned CBS_SORT = 0x0100;

// List view styles.
inline constexpr unsigned LVS_REPORT = 0x0001;
inline constexpr unsigned LVS_SINGLESEL = 0x0004;
inline constexpr unsigned LVS_SHOWSELALWAYS = 0x0008;
inline constexpr unsigned LVS_SORTASCENDING = 0x0010;
inline constexpr unsigned LVS_NOSORTHEADER = 0x8000;
// List view extended style.
inline constexpr unsigned LVS_EX_FULLROWSELECT = 0x00000020;

}  // namespace ui
