// Chat lines, whispers, notes and invitations.
#include "control/ConfabCtrl.h"
#include "dialogs/InvitationDlg.h"
#include "dialogs/NoteDlg.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "protocol/GuardedBlock.h"
#include "protocol/ItemsDispatch.h"
#include "protocol/WireNames.h"

namespace {

// The only kind of private message the control shows: a note.
constexpr std::int32_t kNote = mschatpr::message::kChat;

}  // namespace

void CConfabCtrl::OnMessageMschatpr(automation::Dispatch* pChannel, const std::string& szSender,
                                    std::int32_t nKind, const automation::Variant& vMessage,
                                    const automation::Variant&, const automation::Variant&) {
    CRoom* room = FindRoom(pChannel);
    if (room == nullptr) {
        return;
    }
    // A message without text still gives its line.
    room->OnRoomMessage(nKind, ToDisplayNickname(szSender),
                        automation::TextOf(vMessage).value_or(std::string()));
}

void CConfabCtrl::OnPrivateMessageMschatpr(const std::string& szSender, std::int32_t nKind,
                                           const automation::Variant& vMessage,
                                           const automation::Variant&) {
    if (nKind != kNote) {
        return;
    }
    CNoteDlg dlg(this, false);
    dlg.m_strNickname = ToDisplayNickname(szSender);
    const std::optional<std::string> note = automation::TextOf(vMessage);
    if (!note) {
        return;
    }
    dlg.m_strMessage = *note;
    // Read mode ends with OK only after the user chose to reply and sent the reply.
    if (dlg.DoModal() != ui::IDOK) {
        return;
    }
    RunGuarded(*this, "LogIn", [&] {
        m_wndChatPr.SendPrivateMessage(kNote, dlg.m_strMessage, ToWireNickname(dlg.m_strNickname));
    });
}

void CConfabCtrl::OnInvitationMschatpr(const std::string& szChannelName,
                                       automation::Dispatch* pInviterItems) {
    CInvitationDlg dlg(this);
    std::string inviter;
    if (!RunGuarded(*this, "List Channels", [&] {
            inviter =
                CItemsDispatch{automation::Ref<automation::Dispatch>(pInviterItems)}.GetItemText(
                    "Nickname");
        })) {
        return;
    }
    dlg.m_strMessage =
        text::FormatText(KO("'%s'님이 '%s' 방으로 당신을 초대하였습니다.\r\n초대에 응하겠습니까?"),
                         {ToDisplayNickname(inviter), ToRoomName(szChannelName)});
    // "아니요" tells the inviter nothing.
    if (dlg.DoModal() == ui::IDOK) {
        JoinChannel(szChannelName, "");
    }
}
