// The numbers of the module's resources: dialog templates and their controls, the menu
// and its items, bitmaps and strings. resources/ registers them under these numbers; the
// code that loads them, and the tests and scripts that drive them, name them from here.
// Every dialog's OK and Cancel buttons are ui::IDOK and ui::IDCANCEL.
#pragma once

// Strings: the control's and the property page's names for users, the page's caption.
inline constexpr int IDS_CONFAB = 1;
inline constexpr int IDS_CONFAB_PPG = 2;
inline constexpr int IDS_CONFAB_PPG_CAPTION = 200;

// Bitmaps: the control's toolbox picture, and the member icons (host, member).
inline constexpr int IDB_CONFAB = 1;
inline constexpr int IDB_MEMBER_ICONS = 401;

// Menu 400: popup 0 for the room's member list, popup 1 for the user list.
inline constexpr int IDR_CONTEXT_MENUS = 400;
inline constexpr int kMemberPopup = 0;
inline constexpr int kUserPopup = 1;
inline constexpr int ID_MEMBER_WHISPER = 410;
inline constexpr int ID_MEMBER_KICK = 411;
inline constexpr int ID_MEMBER_GRANT_HOST = 421;
inline constexpr int ID_USER_SEND_NOTE = 420;

// Dialog 120: the nickname, at login and for a change.
inline constexpr int IDD_NICKNAME = 120;
inline constexpr int IDC_NICKNAME = 121;

// Dialog 130: a room's properties, for creating it and for changing it.
inline constexpr int IDD_CREATE_ROOM = 130;
inline constexpr int IDC_ROOM_NAME = 131;
inline constexpr int IDC_ROOM_CAPACITY = 132;
inline constexpr int IDC_ROOM_PUBLIC = 133;
inline constexpr int IDC_ROOM_PRIVATE = 134;
inline constexpr int IDC_ROOM_KIND = 135;
inline constexpr int IDC_ROOM_PASSWORD = 136;
inline constexpr int IDC_ROOM_PASSWORD_LABEL = 137;
inline constexpr int IDC_ROOM_TOPIC = 138;

// Dialog 140: a whisper to a member.
inline constexpr int IDD_WHISPER = 140;
inline constexpr int IDC_WHISPER_PROMPT = 141;
inline constexpr int IDC_WHISPER_MESSAGE = 142;

// Dialog 150: the user to invite.
inline constexpr int IDD_INVITE = 150;
inline constexpr int IDC_INVITE_USERS = 151;

// Dialog 160: an invitation received.
inline constexpr int IDD_INVITATION = 160;
inline constexpr int IDC_INVITATION_MESSAGE = 161;

// Dialog 170: a note, written or received.
inline constexpr int IDD_NOTE = 170;
inline constexpr int IDC_NOTE_NICKNAME = 171;
inline constexpr int IDC_NOTE_MESSAGE = 172;
inline constexpr int IDC_NOTE_LABEL = 175;

// Dialog 180: kicking a member.
inline constexpr int IDD_KICK = 180;
inline constexpr int IDC_KICK_PROMPT = 181;
inline constexpr int IDC_KICK_REFUSE_CHAT = 182;
inline constexpr int IDC_KICK_REASON_BUTTON = 183;
inline constexpr int IDC_KICK_REASON = 185;
inline constexpr int IDC_KICK_REASON_GROUP = 186;

// Dialog 190: a room's password.
inline constexpr int IDD_PASSWORD = 190;
inline constexpr int IDC_PASSWORD = 191;

// Dialog 200: the control's property page.
inline constexpr int IDD_PROPPAGE_CONFAB = 200;

// Dialog 210: the local user was kicked.
inline constexpr int IDD_KICKED = 210;
inline constexpr int IDC_KICKED_MESSAGE = 211;
inline constexpr int IDC_KICKED_REASON = 212;

// The control's child windows: the chat protocol component, the tab strip, the room
// list, the members of the room picked there, and the user list.
inline constexpr int IDC_MSCHATPR = 1000;
inline constexpr int IDC_TAB_CHAT = 1001;
inline constexpr int IDC_LSC_CHANNELS = 1002;
inline constexpr int IDC_LSC_CHANNEL_MEMBERS = 1003;
inline constexpr int IDC_LSC_USERS = 1004;

// Labels that nothing refers to.
inline constexpr int IDC_STATIC = -1;
