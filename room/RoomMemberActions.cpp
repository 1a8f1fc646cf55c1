// Actions on a member of the room: the member list's menu, whisper, invitation, kick
// and host rights. The member is the row under the last press in the member list.
#include "dialogs/KickDlg.h"
#include "dialogs/WhisperDlg.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "platform/ui/PopupMenu.h"
#include "protocol/GuardedBlock.h"
#include "protocol/MsChatPr.h"
#include "protocol/WireNames.h"
#include "resources/ResourceIds.h"
#include "room/Room.h"
#include "room/RoomOwner.h"

using automation::Variant;

void CRoom::OnContextMenu(ui::CWnd*, ui::CPoint point) {
    if (m_lstMember.m_nClickedRow == -1) {
        return;
    }
    // A request from the keyboard comes with a point outside the list: no menu.
    ui::CRect list;
    m_lstMember.GetClientRect(list);
    m_lstMember.ClientToScreen(list);
    if (!list.PtInRect(point)) {
        return;
    }
    ui::CPopupMenu menu;
    if (!menu.Load(IDR_CONTEXT_MENUS, kMemberPopup)) {
        return;
    }
    const unsigned hostOnly = IsHost() ? ui::MF_ENABLED : ui::MF_GRAYED | ui::MF_DISABLED;
    menu.EnableItem(ID_MEMBER_KICK, hostOnly);
    menu.EnableItem(ID_MEMBER_GRANT_HOST, hostOnly);
    menu.Track(ui::TPM_LEFTALIGN | ui::TPM_RIGHTBUTTON, point, this);
    menu.Destroy();
}

void CRoom::OnMemberKick() {
    KickMember();
}

void CRoom::OnMemberWhisper() {
    CWhisperDlg dlg(this);
    const std::string member = WhisperTarget();
    if (member.empty()) {
        return;
    }
    dlg.m_strPrompt = text::FormatText(KO(" '%s'님에게 귓말하기"), {member});
    if (dlg.DoModal() == ui::IDOK) {
        Whisper(member, dlg.m_strMessage);
    }
}

void CRoom::SendWhisper(const std::string& text) {
    const std::string member = WhisperTarget();
    if (!member.empty()) {
        Whisper(member, text);
    }
}

std::string CRoom::WhisperTarget() {
    const std::string member = m_lstMember.GetClickedRowText(0);
    if (member.empty()) {
        MessageBox(KO("귓말 상대를 참여자 목록에서 선택하세요"), KO("귓말하기"));
        return {};
    }
    if (member == MyNickname()) {
        MessageBox(KO("자신에게는 귓말을 보낼 수 없습니다."), KO("귓말하기"));
        return {};
    }
    return member;
}

// A host's actions refuse oneself before a missing pick (a whisper checks the other way
// round); an empty nickname of one's own therefore counts as oneself.
std::string CRoom::HostActionTarget(const std::string& selfText, const std::string& noneText,
                                    const std::string& caption) {
    const std::string member = m_lstMember.GetClickedRowText(0);
    if (member == MyNickname()) {
        MessageBox(selfText, caption);
        return {};
    }
    if (member.empty()) {
        MessageBox(noneText, caption);
        return {};
    }
    return member;
}

// Sent as typed: no colour prefix, no text commands, an empty text too.
void CRoom::Whisper(const std::string& member, const std::string& text) {
    RunGuarded(*this, "CRoom::SendMessage", [&] {
        m_channel.SendMessage(mschatpr::message::kWhisper, text, ToWireNickname(member));
        m_edtHistory.AddWhisper(member, text, true);
    });
}

// The invitation dialog always names someone; only oneself is refused.
void CRoom::SendInvitation(const std::string& nickname) {
    if (nickname == MyNickname()) {
        MessageBox(KO("자신을 초대할 수는 없습니다."), KO("초대하기"));
        return;
    }
    RunGuarded(*this, "CRoom::SendInvitation",
               [&] { m_channel.InviteMember(ToWireNickname(nickname)); });
}

// The ban only when asked for and there is a collection to carry it; the kick in any
// case.
void CRoom::KickMember() {
    if (!IsHost()) {
        return;
    }
    CKickDlg dlg(this);
    // Released when the kick ends, whichever way.
    const CItemsDispatch query = CreateQueryItems();
    const std::string member =
        HostActionTarget(KO("자신은 추방할 수 없습니다."),
                         KO("추방할 사람을 참여자 중에서 선택하세요."), KO("추방하기"));
    if (member.empty()) {
        return;
    }
    dlg.m_strPrompt = text::FormatText(KO("'%s'님을 추방하겠습니까?"), {member});
    if (dlg.DoModal() != ui::IDOK) {
        return;
    }
    const std::string wireNickname = ToWireNickname(member);
    // The ban goes before the kick: lines leave one a second, and a client that rejoins
    // at once would be back before a ban sent after it. A refused ban still kicks.
    if (dlg.m_bRefuseChat && !query.IsEmpty()) {
        RunGuarded(*this, "CRoom::KickMember", [&] {
            query.SetAssociatedType("Query");
            query.SetItem("Nickname", Variant::Text(wireNickname));
            m_channel.BanMembers(query.object().get());
        });
    }
    RunGuarded(*this, "CRoom::KickMember",
               [&] { m_channel.KickMember(wireNickname, dlg.m_strReason); });
}

// The room changes nothing itself: the protocol reports both new modes, and the
// local user's 0x200 then clears the host flag.
void CRoom::OnMemberGrantHost() {
    if (!IsHost()) {
        return;
    }
    const std::string member =
        HostActionTarget(KO("자신은 방장권한을 줄 수 없습니다."),
                         KO("방장권한을 줄 사람을 참여자 중에서 선택하세요."), KO("방장권한"));
    if (member.empty()) {
        return;
    }
    RunGuarded(*this, "CRoom::SendMessage", [&] {
        m_channel.ChangeMemberProperty("Modes", Variant(mschatpr::member::kHost),
                                       ToWireNickname(member));
        m_channel.ChangeMemberProperty("Modes", Variant(mschatpr::member::kOrdinary),
                                       ToWireNickname(MyNickname()));
    });
}

CItemsDispatch CRoom::CreateQueryItems() {
    CItemsDispatch items;
    CRoomOwner* owner = Owner();
    CMsChatPr* chatPr = owner != nullptr ? owner->GetChatPr() : nullptr;
    if (chatPr == nullptr) {
        return items;
    }
    RunGuarded(*this, "CRoom::SendMessage", [&] { items.Attach(chatPr->GetNewItems()); });
    return items;
}
