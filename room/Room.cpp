// The room window: its children, entering and leaving, and what the protocol reports
// about members.
#include "room/Room.h"

#include "dialogs/CreateRoomDlg.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Errors.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Screen.h"
#include "protocol/GuardedBlock.h"
#include "protocol/WireNames.h"
#include "resources/ResourceIds.h"
#include "room/RoomOwner.h"

namespace {

constexpr unsigned kHistoryStyle =
    ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::ES_MULTILINE | ui::ES_AUTOVSCROLL;
constexpr unsigned kMemberListStyle = ui::WS_CHILD | ui::WS_VISIBLE;
// The two columns take 176 of the member list's 180 pixels.
constexpr int kMemberColumnWidth = 88;
// The member list's width, and the strip of background left of it.
constexpr int kMemberListWidth = 180;
constexpr int kStripWidth = 5;

}  // namespace

// Messages without a row here go on to the map of ui::CWnd.
const ui::CMessageMap<CRoom> CRoom::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnCreateRow(&CRoom::OnCreate),
        ui::OnSizeRow(&CRoom::OnSize),
        ui::OnEraseBkgndRow(&CRoom::OnEraseBkgnd),
        ui::OnContextMenuRow(&CRoom::OnContextMenu),
        ui::OnCommandRow(ID_MEMBER_KICK, &CRoom::OnMemberKick),
        ui::OnCommandRow(ID_MEMBER_WHISPER, &CRoom::OnMemberWhisper),
        ui::OnCommandRow(ID_MEMBER_GRANT_HOST, &CRoom::OnMemberGrantHost),
    }};

CRoom::CRoom() = default;

CRoom::~CRoom() {
    m_font.DeleteObject();
}

int CRoom::OnCreate(ui::CCreateStruct& cs) {
    if (ui::CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    // The rectangles are empty because OnSize places both children. The member list is not tried
    // once the history has failed, and returning -1 makes the creation of the room window fail.
    if (!m_edtHistory.Create(kHistoryStyle, ui::CRect(), this, -1) ||
        !m_lstMember.Create(kMemberListStyle, ui::CRect(), this, -1)) {
        MessageBox("Fail to create m_edtHistory", "CRoom::OnCreate");
        return -1;
    }
    m_lstMember.AddColumn(KO("대화명"), kMemberColumnWidth);
    m_lstMember.AddColumn(KO("아이디"), kMemberColumnWidth);

    // 9 points at the screen's resolution; the member list keeps its own font.
    const int height = -(9 * ui::GetScreenDeviceCaps(ui::LOGPIXELSY)) / 72;
    // A negative height asks for character height, not cell height: at 96 dots per inch, -(9 * 96)
    // / 72 is -12. A font that cannot be made is no failure; the history then keeps its default
    // one.
    if (m_font.CreateFont(height, 0, 0, 0, 400, false, false, false, 1, 2, 1, 0, 0, KO("굴림"))) {
        m_edtHistory.SetFont(&m_font, true);
    }
    return 0;
}

// With cx = 600 the history gets 600 - 180 - 5 = 415 pixels, the strip covers 415 to 420, and the
// member list fills the rest from 420.
void CRoom::OnSize(unsigned type, int cx, int cy) {
    ui::CWnd::OnSize(type, cx, cy);
    m_edtHistory.MoveWindow(0, 0, cx - kMemberListWidth - kStripWidth, cy, true);
    m_lstMember.MoveWindow(cx - kMemberListWidth, 0, kMemberListWidth, cy, true);
}

bool CRoom::OnEraseBkgnd(ui::CDrawContext& dc) {
    ui::CRect client;
    GetClientRect(client);
    dc.FillSolidRect(client, ui::GetSysColor(ui::COLOR_3DFACE));
    // Tells the caller that the background is done, so no default erase follows.
    return true;
}

bool CRoom::CreateRoom(const automation::Ref<automation::Dispatch>& channel) {
    CCreateRoomDlg dlg(this, false);
    dlg.m_strName.clear();
    dlg.m_strTopic.clear();
    dlg.m_strPassword.clear();
    dlg.m_nKind = 0;
    dlg.m_nCapacity = 2;
    // The slot counts as taken while the dialog is open: host calls still come in, and a
    // join started meanwhile must take another slot rather than have its channel object
    // replaced by this one after OK. A cancel gives the slot back untouched.
    m_channel.Attach(channel);
    if (dlg.DoModal() != ui::IDOK) {
        m_channel.Release();
        return true;
    }

    const std::string channelName = ToChannelName(dlg.m_strName);
    const std::int32_t modes =
        dlg.m_nKind != 0 ? mschatpr::channel::kCreatePrivate : mschatpr::channel::kCreatePublic;
    // Kept even when the create call fails, as the channel object is.
    m_strRoomTopic = dlg.m_strTopic;
    try {
        m_channel.CreateChannel(channelName, dlg.m_strPassword, modes, dlg.m_nCapacity + 2);
    } catch (const automation::DispatchError& e) {
        const std::string text =
            e.wCode() == mschatpr::code::kNameExists
                ? text::FormatText(KO("대화방명 '%s'은(는) 이미 존재합니다."), {dlg.m_strName})
                : e.description();
        MessageBox(text::TruncateBytes(text, kMaxFailureTextBytes), "CreateRoom");
        return false;
    }
    m_bHost = true;
    // As typed: not converted back from the wire form.
    m_strRoomName = dlg.m_strName;
    return true;
}

bool CRoom::JoinRoom(const automation::Ref<automation::Dispatch>& channel,
                     const std::string& channelName, const std::string& keyword) {
    m_channel.Attach(channel);
    // A joining user becomes host only when the protocol reports it.
    return RunGuarded(*this, "JoinRoom", [&] {
        // The name is set after the call, so a join that raises leaves the previous room name in
        // place.
        m_channel.JoinChannel(channelName, keyword);
        m_strRoomName = ToRoomName(channelName);
    });
}

// The room stays as it is until the protocol reports the channel closed.
bool CRoom::LeaveRoom() {
    if (m_channel.IsEmpty()) {
        return false;
    }
    // left turns true only after LeaveChannel has returned. A channel already closed, or an error
    // from either call, leaves it false, which is why the result of RunGuarded is not used. True
    // means that leaving was requested, not that the room is already empty.
    bool left = false;
    RunGuarded(*this, "LeaveRoom", [&] {
        if (m_channel.GetChannelState() == 0) {
            return;
        }
        m_channel.LeaveChannel();
        left = true;
    });
    return left;
}

void CRoom::ResetRoom() {
    m_edtHistory.SetWindowText("");
    m_lstMember.ClearRows();
    m_channel.Release();
    m_bHost = false;
    m_strRoomTopic.clear();
    m_strRoomName.clear();
    // Back at stage 0, the next room's first member listing is silent again and its topic reports
    // are not written.
    m_nStage = 0;
}

void CRoom::OnRejoined() {
    m_edtHistory.AddReconnected();
    m_lstMember.ClearRows();
    m_bHost = false;
    m_strRoomTopic.clear();
    m_nStage = 0;
}

void CRoom::OnRejoinedWithout(const std::string& missing) {
    m_edtHistory.AddRejoinedWithout(missing);
}

std::string CRoom::GetChannelName() const {
    return m_channel.GetChannelName();
}

// Not guarded here, so a DispatchError reaches the caller. The name must already be in wire form.
void CRoom::RequestUserId(const std::string& wireNickname) {
    m_channel.QueryMemberProperty("UserName", wireNickname);
}

void CRoom::OnMemberAdded(const std::string& nickname, std::int32_t hostFlag) {
    if (nickname.empty()) {
        return;
    }
    m_lstMember.AddMember(nickname, hostFlag != 0);
    // Members of the first listing come in silently.
    if (m_nStage != 0) {
        m_edtHistory.AddJoined(nickname);
    }
}

void CRoom::OnMemberRemoved(const std::string& nickname) {
    m_edtHistory.AddLeft(nickname);
    m_lstMember.RemoveMember(nickname);
}

// Both names are needed, because the member's row is looked up by the old one; if either is empty,
// neither the history nor the list changes.
void CRoom::OnNicknameChanged(const std::string& newNickname, const std::string& oldNickname) {
    if (newNickname.empty() || oldNickname.empty()) {
        return;
    }
    m_edtHistory.AddNicknameChange(newNickname, oldNickname);
    m_lstMember.RenameMember(newNickname, oldNickname);
}

CRoomOwner* CRoom::Owner() const {
    return dynamic_cast<CRoomOwner*>(GetParent());
}

const std::string& CRoom::MyNickname() const {
    static const std::string kNobody;
    const CRoomOwner* owner = Owner();
    return owner != nullptr ? owner->GetMyNickname() : kNobody;
}

// For the local user the host bit gives host rights, else the given-away bit takes
// them; reports about others never change the flag.
void CRoom::OnMemberModes(const std::string& nickname, std::int32_t modes) {
    if (nickname.empty()) {
        return;
    }
    const bool me = nickname == MyNickname();
    if (me && m_bHost && (modes & mschatpr::member::kOrdinary)) {
        m_bHost = false;
    }
    if (me && !m_bHost && (modes & mschatpr::member::kHost)) {
        m_bHost = true;
    }
    m_edtHistory.AddNewHost(nickname, modes);
    m_lstMember.UpdateMemberModes(nickname, modes);
}

void CRoom::OnMemberUserId(const std::string& nickname, const std::string& userId) {
    m_lstMember.SetMemberUserId(nickname, userId);
}

// Writes the history line only; the member's row stays until OnMemberRemoved is called.
void CRoom::OnMemberKicked(const std::string& nickname, const std::string& reason) {
    m_edtHistory.AddKicked(nickname, reason);
}

void CRoom::OnTopicChanged(const std::string& topic) {
    // Topic reports need a later stage than joins do: at stage 1 a join is written to the history,
    // but a topic is not.
    if (m_nStage > 1) {
        m_edtHistory.AddTopicChange(topic);
    }
}

void CRoom::OnNotSent(const std::string& whisperedTo, const std::string& text, bool maybeArrived) {
    m_edtHistory.AddNotSent(whisperedTo, text, maybeArrived);
}

void CRoom::OnRoomMessage(std::int32_t type, const std::string& sender, const std::string& text) {
    if (type == mschatpr::message::kChat) {
        m_edtHistory.AddMessage(sender, text);
    } else if (type == mschatpr::message::kAction) {
        m_edtHistory.AddAction(sender, text);
    } else if (type == mschatpr::message::kWhisper) {
        m_edtHistory.AddWhisper(sender, text, false);
    }
}
