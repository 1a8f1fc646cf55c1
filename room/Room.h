// CRoom: the window of one room the local user has created or joined, one per room slot
// of the control. The history on the left, the members on the right, and the channel
// object through which the chat protocol control runs the room.
//
// The class is spread over files by area: the window, entering and leaving and the
// member notifications in Room.cpp; sending in RoomSending.cpp; member actions in
// RoomMemberActions.cpp; room properties in RoomProperties.cpp.
//
// Nicknames handed to a room are in display form, except RequestUserId's; the room puts
// them in wire form itself wherever it passes one on. The room's failures are message
// boxes owned by the room.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Dispatch.h"
#include "platform/ui/Font.h"
#include "platform/ui/Wnd.h"
#include "protocol/ChannelDispatch.h"
#include "protocol/ItemsDispatch.h"
#include "views/HistoryEdit.h"
#include "views/MemberListCtrl.h"

class CRoomOwner;

class CRoom : public ui::CWnd {
public:
    CRoom();
    ~CRoom() override;

    // The window's own SendMessage next to the room's chat line of that name.
    using ui::CWnd::SendMessage;

    // Entering and leaving. CreateRoom is TRUE also when the user cancels dialog 130;
    // after a refused create or join the room still holds the channel object.
    bool CreateRoom(const automation::Ref<automation::Dispatch>& channel);
    bool JoinRoom(const automation::Ref<automation::Dispatch>& channel,
                  const std::string& channelName, const std::string& keyword);
    bool LeaveRoom();
    // Back to a free slot: no channel object, no history, no members. The default
    // colour stays.
    void ResetRoom();
    bool IsHost() const { return m_bHost; }
    // The channel's name in wire form; a failure reaches the caller.
    std::string GetChannelName() const;
    // Asks for a member's user id (wire nickname); a failure reaches the caller.
    void RequestUserId(const std::string& wireNickname);

    // The channel is open again after a lost connection: the history stays, with a line
    // that says so; members, host rights and the entry stage start over, as for a join.
    void OnRejoined();
    // Entered again without what the room had, which only a host could set back: what is
    // missing ("방장 권한, 암호").
    void OnRejoinedWithout(const std::string& missing);

    // What the protocol reports about the room's members and topic.
    void OnMemberAdded(const std::string& nickname, std::int32_t hostFlag);
    void OnMemberRemoved(const std::string& nickname);
    void OnNicknameChanged(const std::string& newNickname, const std::string& oldNickname);
    void OnMemberModes(const std::string& nickname, std::int32_t modes);
    void OnMemberUserId(const std::string& nickname, const std::string& userId);
    void OnMemberKicked(const std::string& nickname, const std::string& reason);
    void OnTopicChanged(const std::string& topic);
    void OnRoomMessage(std::int32_t type, const std::string& sender, const std::string& text);
    // A text of the user's that never reached the server before the connection ended, or
    // that went out and may have arrived (maybeArrived); a whisper names its recipient
    // (display form), a chat line leaves it empty.
    void OnNotSent(const std::string& whisperedTo, const std::string& text, bool maybeArrived);

    // A line typed by the user: "/help", "/color", or a chat line with the default colour.
    void SendMessage(const std::string& text);
    void SetColor(const std::string& word);

    // Actions on the member picked in the member list, and invitations.
    void SendWhisper(const std::string& text);
    void SendInvitation(const std::string& nickname);
    void KickMember();
    // A new item collection of the chat protocol control; empty without one.
    CItemsDispatch CreateQueryItems();

    // Room properties.
    void SetTopic();
    void ChangeProperty();

    // Fields, in this order.
    CChannelDispatch m_channel;
    CHistoryEdit m_edtHistory;
    CMemberListCtrl m_lstMember;
    ui::CFont m_font;
    std::string m_strColor;
    bool m_bHost = false;
    // 0 entering; 1 once the members are known; 2 once the topic is known too.
    std::int32_t m_nStage = 0;
    std::string m_strRoomTopic;
    std::string m_strRoomName;

    static const ui::CMessageMap<CRoom> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    int OnCreate(ui::CCreateStruct& cs);
    void OnSize(unsigned type, int cx, int cy);
    bool OnEraseBkgnd(ui::CDrawContext& dc);
    void OnContextMenu(ui::CWnd* window, ui::CPoint point);
    void OnMemberKick();
    void OnMemberWhisper();
    void OnMemberGrantHost();

private:
    // The control that holds the room: its parent window; nullptr for none.
    CRoomOwner* Owner() const;
    // The local user's nickname in display form; empty before a login or without an owner.
    const std::string& MyNickname() const;
    // The member to whisper to, or empty after telling the user why there is none.
    std::string WhisperTarget();
    // The member to kick or to give host rights, or empty after the message of the
    // action (oneself, or no one picked) under its caption.
    std::string HostActionTarget(const std::string& selfText, const std::string& noneText,
                                 const std::string& caption);
    void Whisper(const std::string& member, const std::string& text);
};
