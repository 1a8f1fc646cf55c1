// The control object: construction, maps, window creation, layout, persistence.
#include "control/ConfabCtrl.h"

#include <algorithm>

#include "control/ServerSetting.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Errors.h"
#include "platform/mschatpr/Events.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceIds.h"

using automation::DispMethod;
using automation::DispProperty;
using automation::ParamKind;
using automation::SinkRow;
namespace event = mschatpr::event;

// Implements the control's frame: the tables that route calls, events and window messages, the
// creation and placing of its child windows, and the choice of what may happen while a modal
// dialog is open. Host calls enter through Invoke and kDispatchMap; events of the hidden chat
// client enter through OnControlEvent and kEventSinkMap. EventWhileModal answers from
// kEventDelivery whether such an event goes on, waits or is set aside. OnCreate must succeed for
// every child before OnSize gives them their real places, since they are created with empty
// rectangles.
std::string g_strMyNickname;
// Does not own what it points to. The destructor clears it when it holds the address of that
// control's own m_wndChatPr, so it does not outlive the member.
CMsChatPr* g_pChatPr = nullptr;

// Ties the ids a host calls to members; Invoke looks them up here. The casts on JoinChannel and
// SendMessage pick one overload, the one without arguments and the one taking a single string,
// because the address of an overloaded member is otherwise ambiguous.
const automation::DispatchMap<CConfabCtrl> CConfabCtrl::kDispatchMap{
    DispProperty(dispidUserName, "UserName", &CConfabCtrl::GetUserName, &CConfabCtrl::SetUserName),
    DispMethod(dispidLogin, "Login", &CConfabCtrl::Login),
    DispMethod(dispidJoinChannel, "JoinChannel",
               static_cast<void (CConfabCtrl::*)()>(&CConfabCtrl::JoinChannel)),
    DispMethod(dispidLeaveChannel, "LeaveChannel", &CConfabCtrl::LeaveChannel),
    DispMethod(dispidChangeNickname, "ChangeNickname", &CConfabCtrl::ChangeNickname),
    DispMethod(dispidListChannels, "ListChannels", &CConfabCtrl::ListChannels),
    DispMethod(dispidListUsers, "ListUsers", &CConfabCtrl::ListUsers),
    DispMethod(dispidCreateChannel, "CreateChannel", &CConfabCtrl::CreateChannel),
    DispMethod(dispidChangeChannelProps, "ChangeChannelProps", &CConfabCtrl::ChangeChannelProps),
    DispMethod(dispidSendMessage, "SendMessage",
               static_cast<void (CConfabCtrl::*)(const std::string&)>(&CConfabCtrl::SendMessage)),
    DispMethod(dispidSendWhisper, "SendWhisper", &CConfabCtrl::SendWhisper),
    DispMethod(dispidSendInvitation, "SendInvitation", &CConfabCtrl::SendInvitation),
    DispMethod(dispidKickMember, "KickMember", &CConfabCtrl::KickMember),
    DispMethod(dispidSendPrivateMessage, "SendPrivateMessage", &CConfabCtrl::SendPrivateMessage),
};

// Events the control raises to its host, each with one Long argument. The id, the name and the
// argument list are what a host binds to, so they have to agree with the published events
// interface.
const automation::EventMap CConfabCtrl::kEventMap{
    {eventidOnTabSelChanged, "OnTabSelChanged", {{ParamKind::Long, "nSel"}}},
    {eventidOnConnectionState, "OnConnectionState", {{ParamKind::Long, "nState"}}},
};

// Handlers for the chat client's events, found by child id and event id together. An event added
// here also needs a row in kEventDelivery: without one, EventWhileModal makes it wait whenever a
// modal dialog is open.
const automation::EventSinkMap<CConfabCtrl> CConfabCtrl::kEventSinkMap{
    SinkRow(IDC_MSCHATPR, event::kConnectionState, "ConnectionState",
            &CConfabCtrl::OnConnectionStateMschatpr),
    SinkRow(IDC_MSCHATPR, event::kError, "Error", &CConfabCtrl::OnErrorMschatpr),
    SinkRow(IDC_MSCHATPR, event::kChannelState, "ChannelState", &CConfabCtrl::OnChannelState),
    SinkRow(IDC_MSCHATPR, event::kChannelError, "ChannelError",
            &CConfabCtrl::OnChannelErrorMschatpr),
    SinkRow(IDC_MSCHATPR, event::kIgnored114, "Event114", &CConfabCtrl::OnIgnored114Mschatpr),
    SinkRow(IDC_MSCHATPR, event::kListDone, "ListDone", &CConfabCtrl::OnListDoneMschatpr),
    SinkRow(IDC_MSCHATPR, event::kAddMember, "AddMember", &CConfabCtrl::OnAddMemberMschatpr),
    SinkRow(IDC_MSCHATPR, event::kRemoveMember, "RemoveMember",
            &CConfabCtrl::OnRemoveMemberMschatpr),
    SinkRow(IDC_MSCHATPR, event::kUserProperty, "UserProperty",
            &CConfabCtrl::OnUserPropertyMschatpr),
    SinkRow(IDC_MSCHATPR, event::kUserPropertyChanged, "UserPropertyChanged",
            &CConfabCtrl::OnUserPropertyChangedMschatpr),
    SinkRow(IDC_MSCHATPR, event::kMemberProperty, "MemberProperty",
            &CConfabCtrl::OnMemberPropertyMschatpr),
    SinkRow(IDC_MSCHATPR, event::kMemberPropertyChanged, "MemberPropertyChanged",
            &CConfabCtrl::OnMemberPropertyChangedMschatpr),
    SinkRow(IDC_MSCHATPR, event::kKickMember, "KickMember", &CConfabCtrl::OnKickMemberMschatpr),
    SinkRow(IDC_MSCHATPR, event::kChannelProperty, "ChannelProperty",
            &CConfabCtrl::OnChannelPropertyMschatpr),
    SinkRow(IDC_MSCHATPR, event::kChannelPropertyChanged, "ChannelPropertyChanged",
            &CConfabCtrl::OnChannelPropertyChangedMschatpr),
    SinkRow(IDC_MSCHATPR, event::kIgnored125, "Event125", &CConfabCtrl::OnIgnored125Mschatpr),
    SinkRow(IDC_MSCHATPR, event::kInvitation, "Invitation", &CConfabCtrl::OnInvitationMschatpr),
    SinkRow(IDC_MSCHATPR, event::kIgnored127, "Event127", &CConfabCtrl::OnIgnored127Mschatpr),
    SinkRow(IDC_MSCHATPR, event::kPrivateMessage, "PrivateMessage",
            &CConfabCtrl::OnPrivateMessageMschatpr),
    SinkRow(IDC_MSCHATPR, event::kIgnored129, "Event129", &CConfabCtrl::OnIgnored129Mschatpr),
    SinkRow(IDC_MSCHATPR, event::kMessage, "Message", &CConfabCtrl::OnMessageMschatpr),
    SinkRow(IDC_MSCHATPR, event::kIgnored131, "Event131", &CConfabCtrl::OnIgnored131Mschatpr),
};

// While a modal is open, events whose handlers only draw are still delivered; the first
// that waits holds back every event after it (automation::EventQueue), and one that only
// opens a dialog of its own is set aside in its place, the events after it going on.
// Boxes that a handler raises do not count: they are shown without waiting. The login's
// states never wait: an unattended client with a dialog open must learn that it lost the
// connection, and log in again.
const std::vector<CConfabCtrl::EventDelivery> CConfabCtrl::kEventDelivery{
    {event::kConnectionState, UnderModal::Draws},           // boxes, tab 0, dialog 120
    {event::kError, UnderModal::Draws},                     // a box
    {event::kChannelState, UnderModal::DrawsWhenRejoined},  // tabs and slots
    {event::kChannelError, UnderModal::WaitsForPassword},   // a box, a line, dialog 190
    {event::kIgnored114, UnderModal::Draws},
    {event::kListDone, UnderModal::WaitsAtUserListingEnd},  // invite dialog; entry stage
    {event::kAddMember, UnderModal::Draws},
    {event::kRemoveMember, UnderModal::Draws},
    {event::kUserProperty, UnderModal::Draws},            // a user listing row
    {event::kUserPropertyChanged, UnderModal::Waits},     // the local user's new nickname: a box
    {event::kMemberProperty, UnderModal::Draws},          // a member's user id
    {event::kMemberPropertyChanged, UnderModal::Draws},   // renamed or re-moded
    {event::kKickMember, UnderModal::AsideForOwnKick},    // a line, or the user's own notice
    {event::kChannelProperty, UnderModal::Draws},         // a room listing row
    {event::kChannelPropertyChanged, UnderModal::Draws},  // the topic
    {event::kIgnored125, UnderModal::Draws},
    {event::kInvitation, UnderModal::AsideForItsDialog},  // dialog 160, a room once accepted
    {event::kIgnored127, UnderModal::Draws},
    {event::kPrivateMessage, UnderModal::AsideForItsDialog},  // a note: dialog 170
    {event::kIgnored129, UnderModal::Draws},
    {event::kMessage, UnderModal::Draws},  // a room line or a whisper
    {event::kIgnored131, UnderModal::Draws},
};

// The first entry links to the base class's map, so messages without a row here still reach
// COleControl's handlers. Both click rows are bound to the channel list's id, so clicks in the
// member and user lists do not arrive through them.
const ui::CMessageMap<CConfabCtrl> CConfabCtrl::kMessageMap{
    &activex::COleControl::kMessageMap,
    {
        ui::OnCreateRow(&CConfabCtrl::OnCreate),
        ui::OnSizeRow(&CConfabCtrl::OnSize),
        ui::OnMessageRow(CUserListCtrl::kSendNoteMessage, &CConfabCtrl::OnSendPrivateMessage),
        ui::OnNotifyRow(ui::TCN_SELCHANGE, IDC_TAB_CHAT, &CConfabCtrl::OnSelChangeTab),
        ui::OnNotifyRow(ui::NM_CLICK, IDC_LSC_CHANNELS, &CConfabCtrl::OnClickLscChannels),
        ui::OnNotifyRow(ui::NM_DBLCLK, IDC_LSC_CHANNELS, &CConfabCtrl::OnDblclkLscChannels),
    }};

// No window exists yet, so only plain values are set; children are made in OnCreate. m_nCurTab
// starts at -1, which is no tab index. m_strWireNickname is what EventWhileModal compares with a
// kicked member's name to recognise the local user.
CConfabCtrl::CConfabCtrl()
    : m_strServer(DefaultChatServer()),
      m_strWireNickname("TestMan"),
      m_nChannelFilter(-1),
      m_nCurTab(-1),
      m_bInvitePending(false) {
    // Hands the base class the ids of the dispatch interface that hosts call and of the events
    // interface that they listen to.
    InitializeIIDs(confab::kDispatchIid, confab::kEventsIid);
}

// The channel maker is given back here: the control is its last user.
CConfabCtrl::~CConfabCtrl() {
    m_dispChannels.Release();
    // Another control may have put its own client here, so the pointer is cleared only when it is
    // ours.
    if (g_pChatPr == &m_wndChatPr) {
        g_pChatPr = nullptr;
    }
    m_font.DeleteObject();
}

std::string CConfabCtrl::GetUserName() const {
    return m_strUserName;
}

// Read only when a login request goes out.
void CConfabCtrl::SetUserName(const std::string& userName) {
    m_strUserName = userName;
    // Marks the control as changed, so that its container knows there is something to save.
    SetModifiedFlag();
}

automation::Variant CConfabCtrl::Invoke(automation::DispId id, automation::InvokeKind kind,
                                        std::vector<automation::Variant>& args) {
    // A host may let go of the control while a command waits in a modal dialog.
    automation::Ref<CConfabCtrl> keepAlive(this);
    return kDispatchMap.Invoke(*this, id, kind, args);
}

// Entry point for events of child controls. The reference held here keeps the object alive until
// Deliver returns, since a handler may open a dialog during which the host releases the control.
bool CConfabCtrl::OnControlEvent(int ctrlId, automation::DispId id,
                                 std::vector<automation::Variant>& args) {
    automation::Ref<CConfabCtrl> keepAlive(this);
    return kEventSinkMap.Deliver(*this, ctrlId, id, args);
}

// Decides the fate of an event that arrives while a modal dialog is open, without running its
// handler or changing anything. The class of event comes from kEventDelivery; some classes also
// depend on the arguments. Whatever is not recognised waits, which keeps its order relative to
// later events.
automation::EventQueue::UnderModal CConfabCtrl::EventWhileModal(
    int ctrlId, automation::DispId id, const std::vector<automation::Variant>& args) const {
    using Queue = automation::EventQueue::UnderModal;
    const auto row = std::find_if(kEventDelivery.begin(), kEventDelivery.end(),
                                  [id](const EventDelivery& r) { return r.id == id; });
    // This test has to come before the switch, which reads through row: for an id without a table
    // row, row is the end iterator.
    if (ctrlId != IDC_MSCHATPR || row == kEventDelivery.end()) {
        return Queue::Waits;
    }
    // A room of the event's channel, by identity, as the handlers find it.
    auto roomOf = [this](const automation::Variant& channel) -> const CRoom* {
        // The conversion can throw for an argument that is no object. The lambda is therefore
        // called only inside the try block below, where that ends as Waits.
        const automation::Ref<automation::Dispatch> object = channel.ToDispatch();
        for (const CRoom& room : m_room) {
            // The test of object keeps a null argument from matching a room that has no channel,
            // as two null references would compare equal.
            if (object && room.m_channel.object() == object) {
                return &room;
            }
        }
        return nullptr;
    };
    try {
        switch (row->underModal) {
            case UnderModal::Draws:
                return Queue::Goes;
            case UnderModal::Waits:
                return Queue::Waits;
            case UnderModal::AsideForItsDialog:
                return Queue::SetAside;
            case UnderModal::WaitsAtUserListingEnd:
                // The end of a user listing waits, and the end of any other listing goes on. The
                // argument count is checked first, so args[1] is not read from a shorter list.
                return args.size() == 2 && args[1].ToI4() != mschatpr::listdone::kUsers
                           ? Queue::Goes
                           : Queue::Waits;
            case UnderModal::AsideForOwnKick:
                if (args.size() != 4) {
                    return Queue::Waits;
                }
                // Only a kick of the local user is set aside; anyone else's goes on at once. The
                // names are compared byte for byte in CP949, so m_strWireNickname must be kept in
                // the form the chat client reports.
                return args[1].ToCp949() == m_strWireNickname ? Queue::SetAside : Queue::Goes;
            case UnderModal::DrawsWhenRejoined: {
                // Goes on only if three things hold: the channel belongs to a room, its new state
                // is open, and that room already has a tab. A first join or a closing channel
                // would change the tabs and slots under the dialog, so it waits.
                const CRoom* room = args.size() == 2 ? roomOf(args[0]) : nullptr;
                return room != nullptr && args[1].ToI4() == mschatpr::channelstate::kOpen &&
                               FindRoomTab(SlotOf(*room)) >= 0
                           ? Queue::Goes
                           : Queue::Waits;
            }
            case UnderModal::WaitsForPassword:
                if (args.size() != 3) {
                    return Queue::Waits;
                }
                // Waits only when a password is needed for a channel that has a room, the case in
                // which the handler opens a dialog. Any other channel error goes on at once.
                return args[1].ToI4() == mschatpr::code::kPasswordNeeded &&
                               roomOf(args[0]) != nullptr
                           ? Queue::Waits
                           : Queue::Goes;
        }
    } catch (const automation::DispatchError&) {
        // Arguments the handler could not take: it waits, as anything unknown does.
    }
    // Reached after a failed conversion, or with a class the switch does not name.
    return Queue::Waits;
}

automation::Guid CConfabCtrl::GetClassId() const {
    return confab::kControlClsid;
}

std::vector<automation::Guid> CConfabCtrl::GetPropertyPageIds() const {
    return {confab::kPropPageClsid};
}

std::string CConfabCtrl::GetUserTypeName() const {
    return ui::CResources::LoadString(IDS_CONFAB);
}

std::uint32_t CConfabCtrl::GetMiscStatus() const {
    return confab::kControlMiscStatus;
}

void CConfabCtrl::DoPropExchange(activex::CPropExchange& px) {
    // Packs the version into one number, major in the upper 16 bits and minor in the lower: 2 and
    // 5 would give 0x00020005. It is exchanged ahead of the base class's properties, and changing
    // that order would change the layout of the saved data.
    ExchangeVersion(px, (confab::kControlVersionMajor << 16) | confab::kControlVersionMinor);
    activex::COleControl::DoPropExchange(px);
}

// Makes the child with an empty rectangle and this control as parent. OnSize places it later, so a
// new child needs a line there too or it stays without an area.
bool CConfabCtrl::CreateChild(ui::CWnd& child, unsigned style, int id) {
    return child.Create(style, ui::CRect(), this, id);
}

// Builds the children in turn; returning -1 at the first failure makes Windows give up creating
// the control. The base class goes first, because the children need this window as their parent.
int CConfabCtrl::OnCreate(ui::CCreateStruct& cs) {
    if (activex::COleControl::OnCreate(cs) == -1) {
        return -1;
    }
    const std::string caption = "CConfab::OnCreate";

    // Created without WS_VISIBLE, as it serves only through its methods and events. IDC_MSCHATPR
    // must stay the id used in kEventSinkMap and in EventWhileModal, or its events find no
    // handler.
    if (!m_wndChatPr.CreateControl(CMsChatPr::ClassId(), ui::WS_CHILD, ui::CRect(), this,
                                   IDC_MSCHATPR)) {
        MessageBox("Failed to create mschatpr ocx", caption);
        return -1;
    }

    if (!CreateChild(m_tabChat, ui::WS_CHILD | ui::WS_VISIBLE, IDC_TAB_CHAT)) {
        MessageBox("Failed to create tab control", caption);
        return -1;
    }
    // The two fixed tabs, "chat room list" and "user list", are inserted before any room can add
    // its own.
    m_tabChat.InsertTab(KO("대화방 목록"), -1);
    m_tabChat.InsertTab(KO("사용자 목록"), -1);

    if (!CreateChild(m_lstChannel, ui::WS_CHILD, IDC_LSC_CHANNELS)) {
        MessageBox("Failed to create channel list control", caption);
        return -1;
    }

    if (!CreateChild(m_lstChannelMember, ui::WS_CHILD, IDC_LSC_CHANNEL_MEMBERS)) {
        MessageBox("Failed to create member list control", caption);
        return -1;
    }
    // The columns are "nickname" and "ID". Together they take 146 pixels of the 150 that OnSize
    // gives this list, which leaves 4 for its border.
    m_lstChannelMember.AddColumn(KO("대화명"), 73);
    m_lstChannelMember.AddColumn(KO("아이디"), 73);

    if (!CreateChild(m_lstUser, ui::WS_CHILD, IDC_LSC_USERS)) {
        MessageBox("Failed to create users list control", caption);
        return -1;
    }

    // Every room window is made now and stays hidden. They share one id, so a room has to be told
    // apart by its object or slot, not by its control id.
    for (CRoom& room : m_room) {
        if (!CreateChild(room, ui::WS_CHILD, IDC_ROOM)) {
            MessageBox("Fail to create room", "CConfabCtrl::OnCreate");
            return -1;
        }
    }

    // 9 points at the screen's resolution.
    const int height = -(9 * ui::GetScreenDeviceCaps(ui::LOGPIXELSY)) / 72;
    // At 96 dots per inch the height is -(9 * 96) / 72 = -12, at 120 it is -15; a negative height
    // asks for the size of the characters without their internal leading. Failure is no reason to
    // stop: the tab strip then keeps its default font. The font is a member because the tab
    // control goes on using it after this method returns.
    if (m_font.CreateFont(height, 0, 0, 0, 400, false, false, false, 1, 2, 1, 0, 0, KO("굴림"))) {
        m_tabChat.SetFont(&m_font, true);
    }

    // The tab strip spans the whole control; a view must be above it to be seen.
    m_lstChannel.ShowWindow(ui::SW_SHOW);
    m_lstChannel.BringWindowToTop();
    m_lstChannelMember.ShowWindow(ui::SW_SHOW);
    m_lstChannelMember.BringWindowToTop();

    // Disabled until a login completes.
    EnableWindow(false);
    return 0;
}

// Moves every view, shown or hidden, so that changing tabs needs no new layout. At 600 by 400 the
// channel list spans x 5 to 440 and the member list 445 to 595, both from y 25 to 395. The user
// list and the rooms take the full width, 5 to 595. The top 25 pixels stay free for the tab
// labels.
void CConfabCtrl::OnSize(unsigned type, int cx, int cy) {
    activex::COleControl::OnSize(type, cx, cy);
    m_tabChat.MoveWindow(0, 0, cx, cy, true);
    m_lstChannel.MoveWindow(5, 25, cx - 165, cy - 30, true);
    m_lstChannelMember.MoveWindow(cx - 155, 25, 150, cy - 30, true);
    m_lstUser.MoveWindow(5, 25, cx - 10, cy - 30, true);
    for (CRoom& room : m_room) {
        room.MoveWindow(5, 25, cx - 10, cy - 30, true);
    }
}

// Sent by a user list when a note is to be written. Neither message parameter is used: the work
// goes to the same SendPrivateMessage that a host can call.
ui::LRESULT CConfabCtrl::OnSendPrivateMessage(ui::WPARAM, ui::LPARAM) {
    SendPrivateMessage();
    return 0;
}
