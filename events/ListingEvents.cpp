// Answers to room and user listings, and property changes.
#include <cstdint>
#include <optional>

#include "control/ConfabCtrl.h"
#include "dialogs/InviteDlg.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "protocol/GuardedBlock.h"
#include "protocol/ItemsDispatch.h"
#include "protocol/WireNames.h"

using automation::Variant;

namespace {

// Walks an item collection, in one guarded block under the listing answers' caption:
// every item named in the collection's list of names is read, in the list's order, and
// handed to keep with its value; a repeated name so keeps its last value. False after a
// failure, when no row is to be added.
template <class Keep>
bool WalkItems(ui::CWnd& owner, automation::Dispatch* pItems, Keep&& keep) {
    return RunGuarded(owner, "OnChannelPropertyMschatpr", [&] {
        CItemsDispatch items{automation::Ref<automation::Dispatch>(pItems)};
        for (const std::string& name : items.GetItemNames()) {
            keep(name, items.GetItem(name));
        }
    });
}

bool Contains(const std::string& text, const std::string& key) {
    return text.find(key) != std::string::npos;
}

// A count that the component reports as -1 was not given.
std::optional<std::int32_t> GivenCount(std::int32_t n) {
    return n == -1 ? std::nullopt : std::optional<std::int32_t>(n);
}

const std::string& RoomKindText(std::int32_t modes) {
    if (modes == mschatpr::channel::kPrivate) {
        return KO("비공개");
    }
    if (modes == mschatpr::channel::kPublic) {
        return KO("공개");
    }
    return KO("미확인");
}

// The user id as list 1003 shows it: without the "~" that marks an id the server
// could not verify. Servers without ident lookups send ids without it, and those
// stay whole.
std::string MemberListUserId(const std::string& userId) {
    if (!userId.empty() && userId.front() == '~') {
        return userId.substr(1);
    }
    return userId;
}

// The first channel of a user's "Channels" item, as a room name: only an array of
// variants with at least one element counts.
std::string FirstRoomName(const Variant& channels) {
    const Variant& v = channels.Deref();
    if (v.type() != automation::VarType::Array || v.array().empty()) {
        return {};
    }
    return ToRoomName(automation::TextOf(v.array().front()).value_or(std::string()));
}

}  // namespace

void CConfabCtrl::OnChannelPropertyMschatpr(automation::Dispatch* pChannel,
                                            automation::Dispatch* pChannelItems) {
    // Only listing answers come without a channel object.
    if (pChannel != nullptr) {
        return;
    }
    std::string name;
    std::string topic;
    std::string kind;
    std::optional<std::int32_t> members;
    std::optional<std::int32_t> capacity;
    if (!WalkItems(*this, pChannelItems, [&](const std::string& item, const Variant& value) {
            if (item == "Name") {
                name = ToRoomName(value.ToCp949());
            } else if (item == "Topic") {
                topic = value.ToCp949();
            } else if (item == "MemberCount") {
                members = GivenCount(value.ToI4());
            } else if (item == "MaxMemberCount") {
                capacity = GivenCount(value.ToI4());
            } else if (item == "Modes") {
                kind = RoomKindText(value.ToI4());
            }
        })) {
        return;
    }

    if ((m_nChannelFilter == 1 && !Contains(name, m_strChannelKey)) ||
        (m_nChannelFilter == 2 && !Contains(topic, m_strChannelKey))) {
        return;
    }
    m_lstChannel.AddRow(name);
    m_lstChannel.SetRowText(1, topic);
    m_lstChannel.SetRowText(2, kind);
    if (members && capacity) {
        m_lstChannel.SetRowText(3, std::to_string(static_cast<std::uint32_t>(*members)) + "/" +
                                       std::to_string(static_cast<std::uint32_t>(*capacity)));
    }
}

void CConfabCtrl::OnUserPropertyMschatpr(automation::Dispatch* pUserItems) {
    std::string nickname;
    std::string userId;
    std::string roomName;
    if (!WalkItems(*this, pUserItems, [&](const std::string& item, const Variant& value) {
            if (item == "Nickname") {
                nickname = ToDisplayNickname(value.ToCp949());
            } else if (item == "UserName") {
                userId = value.ToCp949();
            } else if (item == "Channels") {
                roomName = FirstRoomName(value);
            }
        })) {
        return;
    }

    switch (m_nUserFilter) {
        case 0:
            break;
        case 1:
            if (!Contains(nickname, m_strUserKey)) {
                return;
            }
            break;
        case 2:
            if (!Contains(userId, m_strUserKey)) {
                return;
            }
            break;
        case 3:
            // The members of the room picked in the room list.
            m_lstChannelMember.AddRow(nickname);
            m_lstChannelMember.SetRowText(1, MemberListUserId(userId));
            return;
        default:
            return;
    }
    m_lstUser.AddRow(nickname);
    m_lstUser.SetRowText(1, userId);
    m_lstUser.SetRowText(2, roomName);
}

void CConfabCtrl::OnUserPropertyChangedMschatpr(const std::string& szNickname, const std::string&,
                                                const std::string& szProperty,
                                                const automation::Variant&,
                                                const automation::Variant& vNewValue) {
    if (szProperty != "Nickname") {
        return;
    }
    const std::string newNickname = automation::TextOf(vNewValue).value_or(std::string());
    // Other members' renames reach the rooms as member property changes.
    if (szNickname != m_strWireNickname) {
        return;
    }
    // The nickname changes only now that the server has taken it.
    m_strWireNickname = newNickname;
    m_strAskedNickname.clear();
    g_strMyNickname = ToDisplayNickname(newNickname);
    MessageBox(text::FormatText(KO("대화명이 '%s'(으)로 변경되었습니다."), {g_strMyNickname}),
               KO("대화명 변경"));
}

void CConfabCtrl::OnChannelPropertyChangedMschatpr(automation::Dispatch* pChannel,
                                                   const std::string&,
                                                   const std::string& szProperty,
                                                   const automation::Variant&,
                                                   const automation::Variant& vNewValue) {
    if (szProperty != "Topic") {
        return;
    }
    for (CRoom* room : RoomsOf(pChannel)) {
        const std::optional<std::string> topic = automation::TextOf(vNewValue);
        if (!topic) {
            return;
        }
        // While entering, a room the local user created answers the first report by
        // pushing its own topic again, unless the report is that topic already (its own
        // push come back): a second push would go out after any topic the host set
        // meanwhile and put the old one back. Later reports are shown.
        if (room->m_nStage <= 1) {
            if (*topic != room->m_strRoomTopic) {
                room->SetTopic();
            }
            ++room->m_nStage;
        } else {
            room->OnTopicChanged(*topic);
        }
    }
}

// A pending invitation offers the users just listed; the room is the one of the tab
// selected when the dialog closes.
void CConfabCtrl::OnUserListingDone() {
    if (!m_bInvitePending) {
        return;
    }
    m_bInvitePending = false;
    CInviteDlg dlg(this);
    dlg.m_pUserList = &m_lstUser;
    if (dlg.DoModal() != ui::IDOK) {
        return;
    }
    if (CRoom* room = RoomOfSlot(m_tabChat.GetTabData(-1))) {
        room->SendInvitation(dlg.m_strNickname);
    }
}
