// Rooms opening and closing, members arriving, leaving, changing and kicked.
#include <utility>

#include "control/ConfabCtrl.h"
#include "dialogs/KickedDlg.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "protocol/GuardedBlock.h"
#include "protocol/ItemsDispatch.h"
#include "protocol/WireNames.h"

namespace {

CItemsDispatch Items(automation::Dispatch* p) {
    return CItemsDispatch{automation::Ref<automation::Dispatch>(p)};
}

}  // namespace

void CConfabCtrl::OnChannelState(automation::Dispatch* pChannel, std::int32_t nState) {
    CRoom* room = FindRoom(pChannel);
    if (room == nullptr) {
        return;
    }
    const int slot = SlotOf(*room);
    if (nState == mschatpr::channelstate::kOpen) {
        const int open = FindRoomTab(slot);
        if (open >= 0) {
            // Entered again after a lost connection: the room keeps its tab and history and
            // learns its members and rights afresh. The host hears of rights lost in the
            // room it shows before the flag goes.
            if (room->IsHost() && m_tabChat.GetCurSel() == open) {
                FireOnTabSelChanged(3);
            }
            room->OnRejoined();
            return;
        }
        // The creator pushes the topic chosen in the create-room dialog.
        if (room->IsHost()) {
            room->SetTopic();
        }
        const std::string title = ToRoomName(room->GetChannelName());
        const int index = m_tabChat.InsertTab(title, slot);
        if (index >= 0) {
            SelectTab(index);
        }
    } else if (nState == mschatpr::channelstate::kClosed) {
        // A room that never had a tab (its entry was refused) leaves the view as it is.
        const int index = FindRoomTab(slot);
        if (index >= 0) {
            const bool closing = std::exchange(m_bRoomClosing, true);
            SelectTab(0);
            m_bRoomClosing = closing;
            m_tabChat.DeleteItem(index);
        }
        if (DiscardChannel(room->m_channel.object(), "CConfabCtrl::OnChannelState")) {
            room->ResetRoom();
        }
    }
}

void CConfabCtrl::OnListDoneMschatpr(automation::Dispatch* pObject, std::int32_t nKind) {
    if (nKind == mschatpr::listdone::kUsers) {
        OnUserListingDone();
    } else if (nKind == mschatpr::listdone::kMembers) {
        // From here on arrivals are announced; a room without a topic of its own shows
        // topic changes at once too.
        for (CRoom* room : RoomsOf(pObject)) {
            ++room->m_nStage;
            if (room->m_strRoomTopic.empty()) {
                ++room->m_nStage;
            }
        }
    }
}

void CConfabCtrl::OnAddMemberMschatpr(automation::Dispatch* pChannel, const std::string& szNickname,
                                      automation::Dispatch* pMemberItems) {
    CRoom* room = FindRoom(pChannel);
    if (room == nullptr) {
        return;
    }
    std::int32_t modes = 0;
    if (!RunGuarded(*this, "OnAddMemberMschatpr", [&] {
            modes = Items(pMemberItems).GetItemLong("Modes");
            room->RequestUserId(szNickname);
        })) {
        return;
    }
    room->OnMemberAdded(ToDisplayNickname(szNickname), modes & mschatpr::member::kHost);
}

void CConfabCtrl::OnRemoveMemberMschatpr(automation::Dispatch* pChannel,
                                         const std::string& szNickname) {
    for (CRoom* room : RoomsOf(pChannel)) {
        room->OnMemberRemoved(ToDisplayNickname(szNickname));
    }
}

void CConfabCtrl::OnMemberPropertyMschatpr(automation::Dispatch* pChannel,
                                           automation::Dispatch* pMemberItems) {
    CRoom* room = FindRoom(pChannel);
    if (room == nullptr) {
        return;
    }
    std::string userId;
    std::string nickname;
    if (!RunGuarded(*this, "OnAddMemberMschatpr", [&] {
            const CItemsDispatch items = Items(pMemberItems);
            userId = items.GetItemText("UserName");
            nickname = items.GetItemText("Nickname");
        })) {
        return;
    }
    room->OnMemberUserId(ToDisplayNickname(nickname), userId);
}

void CConfabCtrl::OnMemberPropertyChangedMschatpr(automation::Dispatch* pChannel,
                                                  const std::string& szNickname, const std::string&,
                                                  const std::string& szProperty,
                                                  const automation::Variant&,
                                                  const automation::Variant& vNewValue) {
    const std::string nickname = ToDisplayNickname(szNickname);
    for (CRoom* room : RoomsOf(pChannel)) {
        if (szProperty == "Nickname") {
            const std::optional<std::string> newNickname = automation::TextOf(vNewValue);
            if (!newNickname) {
                return;
            }
            room->OnNicknameChanged(ToDisplayNickname(*newNickname), nickname);
        } else if (szProperty == "Modes") {
            const std::int32_t modes = vNewValue.ToI4();
            // The host hears of the local user's new rights before the room's flag
            // changes, and only from the room it shows: it treats the value as the shown
            // tab's, and another room's rights reach it when that room's tab is selected.
            if (nickname == g_strMyNickname && m_tabChat.GetTabData(-1) == SlotOf(*room)) {
                if (room->IsHost() && (modes & mschatpr::member::kOrdinary)) {
                    FireOnTabSelChanged(3);
                } else if (!room->IsHost() && (modes & mschatpr::member::kHost)) {
                    FireOnTabSelChanged(2);
                }
            }
            room->OnMemberModes(nickname, modes);
        }
    }
}

void CConfabCtrl::OnKickMemberMschatpr(automation::Dispatch* pChannel, const std::string& szKicked,
                                       const std::string& szKicker, const std::string& szReason) {
    CRoom* room = FindRoom(pChannel);
    if (room == nullptr) {
        return;
    }
    if (szKicked != m_strWireNickname) {
        // The row stays until the member's departure is reported.
        room->OnMemberKicked(ToDisplayNickname(szKicked), szReason);
        return;
    }
    // The room stays open until the component reports its channel closed.
    const std::string message =
        text::FormatText(KO(" '%s'님이 당신을 추방하였습니다."), {ToDisplayNickname(szKicker)});
    if (!szReason.empty()) {
        CKickedDlg dlg(this);
        dlg.m_strMessage = message;
        dlg.m_strReason = szReason;
        dlg.DoModal();
    } else {
        MessageBox(message, KO("추방"));
    }
}
