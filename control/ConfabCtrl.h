// CConfabCtrl: the chat control a host embeds; one instance is one chat client. It owns
// every child window of the chat user interface, keeps the state that commands and
// event handlers share, and publishes the automation surface _DConfab with the events
// _DConfabEvents.
//
// The class is spread over several files by area: this object, its window and its
// maps in ConfabCtrl.cpp; the room slots in ConfabRoomSlots.cpp; the host's commands in
// control/ (ConfabLogin.cpp, ConfabListing.cpp, ConfabRoomCommands.cpp); the handlers of
// the chat protocol control's events in events/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/activex/OleControl.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/Variant.h"
#include "platform/ui/Font.h"
#include "protocol/ChannelMakerDispatch.h"
#include "protocol/MsChatPr.h"
#include "room/Room.h"
#include "room/RoomOwner.h"
#include "views/ChannelListCtrl.h"
#include "views/ChatListCtrl.h"
#include "views/ChatTabCtrl.h"
#include "views/UserListCtrl.h"

class CConfabCtrl;

// The local user's nickname in display form; empty until a login completes.
extern std::string g_strMyNickname;
// The chat protocol control of the control whose login completed last; null before,
// and again once that control is gone.
extern CMsChatPr* g_pChatPr;

class CConfabCtrl : public activex::COleControl, public CRoomOwner {
public:
    // Room windows have no control id; the other children's are resource ids.
    static constexpr int IDC_ROOM = -1;
    static constexpr int kRoomSlots = 3;

    // Dispatch ids of _DConfab.
    enum : automation::DispId {
        dispidUserName = 1,
        dispidLogin = 2,
        dispidJoinChannel = 3,
        dispidLeaveChannel = 4,
        dispidChangeNickname = 5,
        dispidListChannels = 6,
        dispidListUsers = 7,
        dispidCreateChannel = 8,
        dispidChangeChannelProps = 9,
        dispidSendMessage = 10,
        dispidSendWhisper = 11,
        dispidSendInvitation = 12,
        dispidKickMember = 13,
        dispidSendPrivateMessage = 14,
    };
    // Dispatch ids of _DConfabEvents.
    enum : automation::DispId {
        eventidOnTabSelChanged = 1,
        eventidOnConnectionState = 2,
    };

    CConfabCtrl();
    ~CConfabCtrl() override;

    // The window's own SendMessage next to the host's method of that name.
    using ui::CWnd::SendMessage;

    // _DConfab.
    std::string GetUserName() const;
    void SetUserName(const std::string& userName);
    void Login();
    void JoinChannel();
    void LeaveChannel();
    void ChangeNickname();
    void ListChannels(const std::string& szItemName, const std::string& szKey);
    void ListUsers(const std::string& szItemName, const std::string& szKey);
    void CreateChannel();
    void ChangeChannelProps();
    void SendMessage(const std::string& szMsg);
    void SendWhisper(const std::string& szMsg);
    void SendInvitation();
    void KickMember();
    void SendPrivateMessage();

    // Room commands: a new channel object from the channel maker (none after a failure
    // it reported), and the join that event handlers use too, by channel name in wire
    // form, in the first free slot.
    automation::Ref<automation::Dispatch> AddChannel();
    void JoinChannel(const std::string& channelName, const std::string& password);

    // CRoomOwner: the module-wide nickname and chat protocol control.
    const std::string& GetMyNickname() const override { return g_strMyNickname; }
    CMsChatPr* GetChatPr() const override { return g_pChatPr; }

    // Room slots: the first slot whose room holds no channel object, -1 when all are
    // taken.
    int FindFreeSlot() const;
    // The room of a slot (a room tab's datum); nullptr for a number that names none.
    CRoom* RoomOfSlot(int slot);

    // Tab switching and listings.
    void SelectTab(int index);
    void OnSelChangeTab();
    void ListChannelsInternal(const std::string& item, const std::string& key);
    // False after a failure it reported: no listing is coming.
    bool ListUsersInternal(const std::string& item, const std::string& key);
    void OnClickLscChannels();

    // _DConfabEvents.
    void FireOnTabSelChanged(std::int32_t nSel) { FireEvent(eventidOnTabSelChanged, nSel); }
    void FireOnConnectionState(std::int32_t nState) { FireEvent(eventidOnConnectionState, nState); }

    // automation::Dispatch: the host's calls by dispatch id.
    automation::Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<automation::Variant>& args) override;
    const automation::EventMap& GetEventMap() const override { return kEventMap; }
    // Events of the chat protocol control (child 1000), through the event sink map.
    bool OnControlEvent(int ctrlId, automation::DispId id,
                        std::vector<automation::Variant>& args) override;
    // Which of them go on, wait or are set aside while a modal dialog or menu is open, by
    // kEventDelivery.
    automation::EventQueue::UnderModal EventWhileModal(
        int ctrlId, automation::DispId id,
        const std::vector<automation::Variant>& args) const override;

    automation::Guid GetClassId() const override;
    std::vector<automation::Guid> GetPropertyPageIds() const override;
    std::string GetUserTypeName() const override;
    std::uint32_t GetMiscStatus() const override;

    static const automation::DispatchMap<CConfabCtrl> kDispatchMap;
    static const automation::EventMap kEventMap;
    static const automation::EventSinkMap<CConfabCtrl> kEventSinkMap;

    // What the handler of an event may do while a modal dialog or menu is open.
    enum class UnderModal {
        Draws,                  // lines, rows, marks and boxes only: delivered at once
        Waits,                  // rooms, slots or tabs change, or a dialog that may change them
        AsideForItsDialog,      // only a dialog of its own, changing nothing: set aside
        WaitsAtUserListingEnd,  // kind 1 may open the invite dialog; other kinds draw
        AsideForOwnKick,        // the local user's kick: dialog 210 or a box; others draw
        DrawsWhenRejoined,      // a room entered again keeps its tab; others change tabs
        WaitsForPassword,       // error 3067 of a room opens dialog 190, then a join
    };
    struct EventDelivery {
        automation::DispId id;
        UnderModal underModal;
    };
    static const std::vector<EventDelivery> kEventDelivery;
    static const ui::CMessageMap<CConfabCtrl> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

    // Fields, in this order.
    std::string m_strUserName;
    CMsChatPr m_wndChatPr;
    CChannelMakerDispatch m_dispChannels;
    ui::CFont m_font;
    CChatTabCtrl m_tabChat;
    CRoom m_room[kRoomSlots];
    CChannelListCtrl m_lstChannel;
    CChatListCtrl m_lstChannelMember;
    CUserListCtrl m_lstUser;
    std::string m_strServer;
    std::string m_strWireNickname;
    std::string m_strChannelKey;
    std::string m_strUserKey;
    int m_nChannelFilter = -1;
    int m_nUserFilter = 0;
    int m_nCurTab = -1;
    bool m_bInvitePending = false;
    // A room is closing: its switch to the room list is under way.
    bool m_bRoomClosing = false;
    // The nickname (wire form) of a change asked for and not yet answered; empty when
    // none is. A refusal names it.
    std::string m_strAskedNickname;

protected:
    void DoPropExchange(activex::CPropExchange& px) override;

    // Makes one child window (the tab strip, a list or a room window) with an empty
    // rectangle; a control built for a test may refuse one.
    virtual bool CreateChild(ui::CWnd& child, unsigned style, int id);

    // Window messages and notifications.
    int OnCreate(ui::CCreateStruct& cs);
    void OnSize(unsigned type, int cx, int cy);
    ui::LRESULT OnSendPrivateMessage(ui::WPARAM wParam, ui::LPARAM lParam);
    void OnDblclkLscChannels(const ui::CNotifyHeader& header, ui::LRESULT& result);

    // The room of the first free slot, with a new channel object for it; nullptr (after
    // the message) when all slots are taken or no object could be had.
    CRoom* RoomForNewChannel(automation::Ref<automation::Dispatch>& channel);
    // The room of the selected tab; nullptr while tab 0 or 1 is selected.
    CRoom* CurrentRoom();
    // The component discards a channel object; false after a failure it reported, shown
    // under caption.
    bool DiscardChannel(const automation::Ref<automation::Dispatch>& channel,
                        const std::string& caption);
    // Rooms of an event's channel object, by identity, in slot order; the first of them.
    std::vector<CRoom*> RoomsOf(automation::Dispatch* pChannel);
    CRoom* FindRoom(automation::Dispatch* pChannel);
    int SlotOf(const CRoom& room) const;
    // The tab that carries a slot, -1 for none.
    int FindRoomTab(int slot) const;
    // A user listing is complete: a pending invitation's dialog opens.
    void OnUserListingDone();

    // Events of the chat protocol control (the event sink map).
    void OnConnectionStateMschatpr(std::int32_t nState);
    void OnErrorMschatpr(std::int32_t nCode, const std::string& szDescription,
                         const automation::Variant& unused);
    void OnChannelState(automation::Dispatch* pChannel, std::int32_t nState);
    void OnChannelErrorMschatpr(automation::Dispatch* pChannel, std::int32_t nCode,
                                const std::string& szDescription);
    void OnListDoneMschatpr(automation::Dispatch* pObject, std::int32_t nKind);
    void OnAddMemberMschatpr(automation::Dispatch* pChannel, const std::string& szNickname,
                             automation::Dispatch* pMemberItems);
    void OnRemoveMemberMschatpr(automation::Dispatch* pChannel, const std::string& szNickname);
    void OnUserPropertyMschatpr(automation::Dispatch* pUserItems);
    void OnUserPropertyChangedMschatpr(const std::string& szNickname, const std::string& unused,
                                       const std::string& szProperty,
                                       const automation::Variant& unusedOld,
                                       const automation::Variant& vNewValue);
    void OnMemberPropertyMschatpr(automation::Dispatch* pChannel,
                                  automation::Dispatch* pMemberItems);
    void OnMemberPropertyChangedMschatpr(automation::Dispatch* pChannel,
                                         const std::string& szNickname, const std::string& unused,
                                         const std::string& szProperty,
                                         const automation::Variant& unusedOld,
                                         const automation::Variant& vNewValue);
    void OnKickMemberMschatpr(automation::Dispatch* pChannel, const std::string& szKicked,
                              const std::string& szKicker, const std::string& szReason);
    void OnChannelPropertyMschatpr(automation::Dispatch* pChannel,
                                   automation::Dispatch* pChannelItems);
    void OnChannelPropertyChangedMschatpr(automation::Dispatch* pChannel, const std::string& unused,
                                          const std::string& szProperty,
                                          const automation::Variant& unusedOld,
                                          const automation::Variant& vNewValue);
    void OnInvitationMschatpr(const std::string& szChannelName,
                              automation::Dispatch* pInviterItems);
    void OnPrivateMessageMschatpr(const std::string& szSender, std::int32_t nKind,
                                  const automation::Variant& vMessage,
                                  const automation::Variant& unused);
    void OnMessageMschatpr(automation::Dispatch* pChannel, const std::string& szSender,
                           std::int32_t nKind, const automation::Variant& vMessage,
                           const automation::Variant& unused1, const automation::Variant& unused2);
    // Events the control has no use for; bound so that their parameter kinds are known.
    void OnIgnored114Mschatpr(automation::Dispatch* pObject, std::int32_t n);
    void OnIgnored125Mschatpr(automation::Dispatch* pObject);
    void OnIgnored127Mschatpr(automation::Dispatch* pObject1, automation::Dispatch* pObject2,
                              std::int32_t n);
    void OnIgnored129Mschatpr(std::int32_t n, const std::string& sz);
    void OnIgnored131Mschatpr(const std::string& sz1, const std::string& sz2,
                              const automation::Variant& v, bool* pbFlag);
};
