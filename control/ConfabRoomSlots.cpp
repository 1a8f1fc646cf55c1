// The room slots: the three rooms of the control, the free one a command takes, the one
// the selected tab shows, and the rooms an event of the chat protocol control concerns.
#include <vector>

#include "control/ConfabCtrl.h"

int CConfabCtrl::FindFreeSlot() const {
    for (int slot = 0; slot < kRoomSlots; ++slot) {
        if (m_room[slot].m_channel.IsEmpty()) {
            return slot;
        }
    }
    return -1;
}

CRoom* CConfabCtrl::RoomOfSlot(int slot) {
    return slot >= 0 && slot < kRoomSlots ? &m_room[slot] : nullptr;
}

CRoom* CConfabCtrl::CurrentRoom() {
    if (m_tabChat.GetCurSel() < 2) {
        return nullptr;
    }
    return RoomOfSlot(m_tabChat.GetTabData(-1));
}

CRoom* CConfabCtrl::FindRoom(automation::Dispatch* pChannel) {
    const std::vector<CRoom*> rooms = RoomsOf(pChannel);
    return rooms.empty() ? nullptr : rooms.front();
}

// By identity of the object: names are not compared, and a free slot belongs to no
// event.
std::vector<CRoom*> CConfabCtrl::RoomsOf(automation::Dispatch* pChannel) {
    std::vector<CRoom*> rooms;
    if (pChannel == nullptr) {
        return rooms;
    }
    for (CRoom& room : m_room) {
        if (room.m_channel.object().get() == pChannel) {
            rooms.push_back(&room);
        }
    }
    return rooms;
}

int CConfabCtrl::SlotOf(const CRoom& room) const {
    return static_cast<int>(&room - m_room);
}

// A room's tab is the one whose datum is its slot: its text may differ from the room's
// name (an "_" shows as a space, a long name is cut).
int CConfabCtrl::FindRoomTab(int slot) const {
    for (int index = 2; index < m_tabChat.GetItemCount(); ++index) {
        if (m_tabChat.GetTabData(index) == slot) {
            return index;
        }
    }
    return -1;
}
