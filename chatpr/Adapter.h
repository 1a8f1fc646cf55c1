// The component's one adapter between the control and the IRC session: the only code that
// turns the session's facts into the control's events (event ids, argument shapes, the
// control's nickname form "_N_"), and its refusals into the control's failures (error codes,
// Korean descriptions with names where the control reads them). It shows every name by the
// name book, and writes what it shows to the conversation logs.
//
//   events 110: Connecting 1, Registering 3, LoggedIn 4 (and 119 when the welcome named
//   another nickname), NicknameRefused 111 then 2 while registering, Disconnected 0;
//   112 ChannelOpened 2 and ChannelClosed 0; 113 and 111 the refusals; 115, 116 to 124 the
//   members, listings and properties; 126, 128 and 130 the invitations, notes, room lines
//   and whispers. The ignored events (114, 125, 127, 129, 131) are never fired.
//
// - Nicknames: the control's "_N_" is N on IRC, and N is reported as "_N_" (NickForm.h), so
//   ordinary clients see Confab users by their display names.
// - An action in a room comes as 130 kind 4 from its sender with its text (the colour prefix,
//   if any, in front), which the control shows as "* nick text"; a private one is a note or
//   whisper "* nick text".
// - What the control wrote is written to the logs as the control shows it (ChatLog.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "chatpr/ChannelObject.h"
#include "chatpr/ChannelOperations.h"
#include "chatpr/ChatLog.h"
#include "chatpr/ItemCollection.h"
#include "chatpr/NameBook.h"
#include "chatpr/client/Facts.h"
#include "chatpr/client/Refused.h"
#include "chatpr/client/Session.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/DispatchError.h"

namespace chatpr {

struct SessionSettings : client::Settings {
    // How many names the name book holds besides those in use and those kept.
    std::size_t maxNames = NameBook::kMaxNames;
    // Rooms and private conversations are logged under this folder (ChatLog.h); empty: not
    // at all.
    std::filesystem::path logFolder;
};

class Adapter final : public ChannelOperations, private client::Facts {
public:
    // links: makes the session's link; empty for a real Connection.
    explicit Adapter(automation::ConnectionPoint& events, client::LinkFactory links = {});
    ~Adapter() override;
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    SessionSettings& settings() { return settings_; }
    client::Session& session() { return session_; }

    // The control's operations. Text is CP949; names as the control writes them (nicknames
    // "_N_").
    void Login(std::string_view server, std::string_view wireNick, std::string_view userName);
    void ListChannels();
    void ListUsers(const ItemCollection* query);
    void ChangeNickname(std::string_view wireNick);
    void SendNote(std::string_view text, std::string_view recipient);

    // The channel objects' operations.
    void Create(ChannelObject& ch, std::string_view name, std::string_view key, std::int32_t mode,
                std::int32_t capacity) override;
    void Join(ChannelObject& ch, std::string_view name, std::string_view key) override;
    void Leave(ChannelObject& ch) override;
    void Send(ChannelObject& ch, std::int32_t type, std::string_view text,
              std::string_view recipient) override;
    void Invite(ChannelObject& ch, std::string_view nick) override;
    void RequestUserName(ChannelObject& ch, std::string_view wireNick) override;
    void SetMemberModes(ChannelObject& ch, std::int32_t modes, std::string_view nick) override;
    void Ban(ChannelObject& ch, std::string_view nick) override;
    void Kick(ChannelObject& ch, std::string_view nick, std::string_view reason) override;
    void SetTopic(ChannelObject& ch, std::string_view topic) override;
    void SetLimit(ChannelObject& ch, std::int32_t limit) override;
    void SetKeyword(ChannelObject& ch, std::string_view key) override;
    void SetPublic(ChannelObject& ch) override;
    void RequireOpen(ChannelObject& ch) const override;
    void Forget(ChannelObject& ch) override;

private:
    // The control's failure for a refusal of the session's. ch: the channel object the call
    // is on; named: the name the call gave (a channel, a nickname, a server).
    static automation::DispatchError Failure(const client::Refused& r, const ChannelObject* ch,
                                             std::string_view named);
    // Runs a call of the session's, its refusals as the control's failures.
    template <typename Call>
    static void Guard(const ChannelObject* ch, std::string_view named, Call&& call);
    // A nickname as the control wrote it, on the wire; empty for one with nothing in it.
    std::string WireNick(std::string_view controlNick) const;

    // ---- the session's facts (AdapterFacts.cpp)
    void Connecting(bool anotherServer) override;
    void CannotConnect() override;
    void Registering() override;
    void LoggedIn() override;
    void NicknameRefused(std::string_view nick, bool inUse, std::string_view why,
                         bool registering) override;
    void ConnectionEnded(const Ending& ending) override;
    void NotSent(const Unsent& text) override;
    void NotSentCount(const UnsentCount& notSent, const UnsentCount& unknown) override;
    void Disconnected() override;
    void ChannelOpened(client::Channel& ch) override;
    void ChannelClosed(client::Channel& ch) override;
    void Rejoining(client::Channel& ch) override;
    void RejoinedWithout(client::Channel& ch, const Missing& missing) override;
    void EntryRefused(client::Channel& ch, Entry why, std::string_view name,
                      std::string_view serverText) override;
    void NameRefused(client::Channel* ch, std::string_view name,
                     std::string_view serverText) override;
    void MemberAdded(client::Channel& ch, const client::Channel::Member& member,
                     const std::string* ident, bool joined) override;
    void MembersListed(client::Channel& ch) override;
    void MemberLeft(client::Channel& ch, std::string_view nick) override;
    void MemberRemoved(client::Channel& ch, std::string_view nick) override;
    void Parted(client::Channel& ch) override;
    void Kicked(client::Channel& ch, std::string_view kicked, std::string_view kicker,
                std::string_view reason) override;
    void OwnNicknameChanged(std::string_view old, std::string_view now) override;
    void MemberRenamed(client::Channel& ch, std::string_view old, std::string_view now) override;
    void HostChanged(client::Channel& ch, std::string_view nick, bool host,
                     std::string_view by) override;
    void TopicOnEntry(client::Channel& ch) override;
    void TopicChanged(client::Channel& ch, std::string_view by, std::string_view topic) override;
    void AlreadyOnChannel(client::Channel* ch, std::string_view nick) override;
    void NoSuchNickname(std::string_view nick) override;
    void RequestRefused(client::Channel* ch, std::string_view name,
                        std::string_view serverText) override;
    void RoomMessage(client::Channel& ch, std::string_view sender, std::string_view text,
                     bool action) override;
    void Conversing(std::string_view nick) override;
    void Whisper(client::Channel& ch, std::string_view sender, std::string_view text,
                 bool action) override;
    void Note(std::string_view sender, std::string_view text, bool action) override;
    void Invited(std::string_view channel, std::string_view inviter,
                 std::string_view ident) override;
    void UserNameKnown(client::Channel& ch, std::string_view nick, std::string_view ident) override;
    void UserListed(std::string_view nick, std::string_view ident, std::string_view named,
                    const std::vector<client::Channel*>& ours) override;
    void UsersListed() override;
    void RoomListed(const Room& room) override;
    void RoomsListed() override;

    // ---- helpers of the facts
    static ChannelObject& ObjectOf(client::Channel& ch) { return static_cast<ChannelObject&>(ch); }
    // The name shown for wire bytes, and a nickname so in the control's form.
    std::string Shown(std::string_view wire) { return names_.Show(wire); }
    std::string ShownNick(std::string_view wire);
    std::string Ours() { return Shown(session_.server().nickname()); }
    void Post(automation::DispId id, automation::EventArgs args);
    void PostError(std::uint16_t code, std::string description);
    void PostChannelError(client::Channel& ch, std::uint16_t code, std::string description);
    // On the channel when it is ours, else as an error of no channel.
    void PostRefusal(client::Channel* ch, std::uint16_t channelCode, std::uint16_t code,
                     std::string description);
    void PostOwnNickname(const std::string& old, const std::string& now);
    // Log lines (ChatLog.h) of a room, and of the private conversation with a nickname.
    void LogRoom(client::Channel& ch, const std::string& lines);
    void LogWith(std::string_view nick, const std::string& lines);

    automation::ConnectionPoint& events_;
    SessionSettings settings_;
    client::Session session_;
    NameBook names_;
    ChatLog log_;
};

}  // namespace chatpr
