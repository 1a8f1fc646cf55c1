// Actions on a member of the room: the member list's menu, whisper, invitation, kick
// and host rights.
#include "room/Room.h"

void CRoom::OnContextMenu(ui::CWnd*, ui::CPoint) {}

void CRoom::OnMemberKick() {}

void CRoom::OnMemberWhisper() {}

void CRoom::OnMemberGrantHost() {}
