// The host's room commands: create, join, leave, change a room, send, whisper, invite,
// kick, and the private note to a user picked in the user list.
#include "control/ConfabCtrl.h"
#include "dialogs/NoteDlg.h"
#include "platform/text/Cp949.h"
#include "protocol/GuardedBlock.h"
#include "protocol/WireNames.h"

namespace {

void NoMoreRooms(ui::CWnd& owner) {
    owner.MessageBox(KO("더 이상 대화방에 참여할 수 없습니다."), KO("대화방 들어가기"));
}

}  // namespace

automation::Ref<automation::Dispatch> CConfabCtrl::AddChannel() {
    automation::Ref<automation::Dispatch> channel;
    RunGuarded(*this, "CConfab::AddChannel", [&] { channel = m_dispChannels.AddChannel(); });
    return channel;
}

bool CConfabCtrl::DiscardChannel(const automation::Ref<automation::Dispatch>& channel,
                                 const std::string& caption) {
    return RunGuarded(*this, caption, [&] {
        m_dispChannels.RemoveChannel(CChannelDispatch(channel).GetChannelNumber());
    });
}

CRoom* CConfabCtrl::RoomForNewChannel(automation::Ref<automation::Dispatch>& channel) {
    const int slot = FindFreeSlot();
    if (slot < 0) {
        NoMoreRooms(*this);
        return nullptr;
    }
    channel = AddChannel();
    return channel ? &m_room[slot] : nullptr;
}

void CConfabCtrl::CreateChannel() {
    automation::Ref<automation::Dispatch> channel;
    CRoom* slotRoom = RoomForNewChannel(channel);
    if (slotRoom == nullptr) {
        return;
    }
    CRoom& room = *slotRoom;
    const bool created = room.CreateRoom(channel);
    // A refused create leaves the object in a room without a tab, and a cancelled one
    // never attached it: either way the component discards it, so that the slot is not
    // lost for the rest of the session.
    if (!created) {
        if (DiscardChannel(channel, "CConfab::CreateChannel")) {
            room.ResetRoom();
        }
    } else if (room.m_channel.object() != channel) {
        DiscardChannel(channel, "CConfab::CreateChannel");
    }
}

void CConfabCtrl::JoinChannel() {
    const std::string name = m_lstChannel.GetClickedRowText(0);
    if (name.empty()) {
        return;
    }
    // A room already open is shown instead of entered twice. Its tab is found by the
    // room's slot, as tab texts compare only up to 39 bytes; names are compared in wire
    // form, where a created room's typed "_" and the listing's space are one.
    const std::string channelName = ToChannelName(name);
    for (int slot = 0; slot < kRoomSlots; ++slot) {
        const CRoom& room = m_room[slot];
        if (room.m_channel.IsEmpty() || ToChannelName(room.m_strRoomName) != channelName) {
            continue;
        }
        const int index = FindRoomTab(slot);
        if (index >= 0) {
            SelectTab(index);
            return;
        }
    }
    JoinChannel(channelName, "");
}

void CConfabCtrl::JoinChannel(const std::string& channelName, const std::string& password) {
    automation::Ref<automation::Dispatch> channel;
    CRoom* slotRoom = RoomForNewChannel(channel);
    if (slotRoom == nullptr) {
        return;
    }
    CRoom& room = *slotRoom;
    // The room opens when the component reports the channel open.
    if (room.JoinRoom(channel, channelName, password)) {
        return;
    }
    if (DiscardChannel(channel, "CConfab::JoinChannel")) {
        room.ResetRoom();
    }
}

void CConfabCtrl::LeaveChannel() {
    CRoom* room = RoomOfSlot(m_tabChat.GetTabData(-1));
    if (room == nullptr) {
        return;
    }
    // A channel that cannot tell its state ends the command as the room's own leave
    // failures do.
    std::int32_t state = 0;
    if (!RunGuarded(*room, "LeaveRoom", [&] { state = room->m_channel.GetChannelState(); })) {
        return;
    }
    if (state == 0) {
        return;
    }
    // The tab and the slot are cleaned up when the component reports the channel closed.
    room->LeaveRoom();
}

void CConfabCtrl::ChangeChannelProps() {
    if (CRoom* room = CurrentRoom()) {
        room->ChangeProperty();
    }
}

void CConfabCtrl::SendMessage(const std::string& szMsg) {
    if (CRoom* room = CurrentRoom()) {
        room->SendMessage(szMsg);
    }
}

void CConfabCtrl::SendWhisper(const std::string& szMsg) {
    if (CRoom* room = CurrentRoom()) {
        room->SendWhisper(szMsg);
    }
}

void CConfabCtrl::SendInvitation() {
    if (m_tabChat.GetCurSel() < 2) {
        return;
    }
    // The invite dialog opens when this fresh user listing is complete. A request that
    // failed brings no listing: the invitation ends with it, and no later listing asks.
    m_bInvitePending = true;
    if (!ListUsersInternal("", "")) {
        m_bInvitePending = false;
    }
}

void CConfabCtrl::KickMember() {
    if (CRoom* room = RoomOfSlot(m_tabChat.GetTabData(-1))) {
        room->KickMember();
    }
}

void CConfabCtrl::SendPrivateMessage() {
    if (m_tabChat.GetCurSel() != 1) {
        return;
    }
    const std::string name = m_lstUser.GetClickedRowText(0);
    if (name.empty()) {
        MessageBox(KO("쪽지 받을 사람을 사용자 목록에서 선택하세요"), KO("쪽지 보내기"));
        return;
    }
    if (name == ToDisplayNickname(m_strWireNickname)) {
        MessageBox(KO("자신에게는 쪽지를 보낼 수 없습니다."), KO("쪽지 보내기"));
        return;
    }
    CNoteDlg dlg(this, true);
    dlg.m_strNickname = name;
    if (dlg.DoModal() != ui::IDOK) {
        return;
    }
    RunGuarded(*this, "LogIn", [&] {
        m_wndChatPr.SendPrivateMessage(0, dlg.m_strMessage, ToWireNickname(dlg.m_strNickname));
    });
}

void CConfabCtrl::OnDblclkLscChannels(const ui::CNotifyHeader&, ui::LRESULT&) {
    JoinChannel();
}
