// Our channels and their members: entering (JOIN, or a create that waits for the names:
// anyone else there means the channel existed), leaving, kicks, renames, host rights, keys,
// limits and topics, and the refusals of entries; the user ids of our channels' members
// (and of no one else); entering again, after a lost connection, the channels that were
// open. Channels and members are found by their folded wire names.
//
// - A channel is ours on our own JOIN. Its members come after the names end, then the
//   member listing's end, then a topic already set, so that a joined room never mistakes it
//   for its own topic to push. A refused entry is told, then the channel closes.
// - A refused join: by its numeric, and for 471 (full) by the mode the server's words name,
//   since ngIRCd refuses +R rooms with it too.
// - Entered again after a lost connection: with the key last known or the one it was
//   entered with; an empty room found so gets its key, limit and topic back. A room others
//   hold now shows what the server has; with host rights we set back what it lacks, else
//   the loss is told.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chatpr/client/Channel.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/Serializer.h"

namespace chatpr::client {

class Context;

class Membership {
public:
    explicit Membership(Context& context);

    // ---- operations; names are wire bytes, texts CP949. Each throws Refused.
    // key: a private channel's (empty for a public one); capacity 0 for none.
    void Create(Channel& ch, std::string_view name, std::string_view key, std::int32_t capacity);
    void Join(Channel& ch, std::string_view name, std::string_view key);
    void Leave(Channel& ch);
    void Invite(Channel& ch, std::string_view nick);
    void SetHost(Channel& ch, std::string_view nick, bool host);
    void Ban(Channel& ch, std::string_view nick);
    void Kick(Channel& ch, std::string_view nick, std::string_view reason);
    void SetTopic(Channel& ch, std::string_view topic);
    void SetLimit(Channel& ch, std::int32_t limit);
    void SetKeyword(Channel& ch, std::string_view key);
    void SetPublic(Channel& ch);
    // Throws NotOpen (or NotConnected) unless the channel is open.
    void RequireOpen(const Channel& ch) const;
    // The channel is no one's any more: one still entered is left.
    void Forget(Channel& ch);

    // ---- what the session's parts ask
    // One of ours being entered, open or being left, by its name.
    Channel* Find(std::string_view name) const;
    // One waiting to be entered again, by its name.
    Channel* Waiting(std::string_view name) const;
    // Whether we are entering it (creating or joining, its JOIN not yet come).
    bool Entering(std::string_view name) const;
    // Whether a name is ours, one of our channels' or one of their members'.
    bool InUse(std::string_view name) const;
    bool InAnyChannel(const std::string& foldedNick) const;
    // Our channels the member is in.
    std::vector<Channel*> ChannelsOf(const std::string& foldedNick) const;
    // The user id (CP949) of a member of ours, or nullptr.
    const std::string* UserName(const std::string& foldedNick) const;
    // Kept for members of our channels only, and for one asked about until answered.
    void KeepUserName(const std::string& foldedNick, std::string ident);
    void ForgetUserIfGone(const std::string& foldedNick);
    std::size_t knownUserNames() const { return userNames_.size(); }
    // The modes of a MODE line or reply from params[first] on, applied to our channel; by:
    // the setter's nickname, empty for none.
    void ApplyModes(Channel& ch, const std::vector<std::string>& params, std::size_t first,
                    std::string_view by);
    // Takes note of a user's id from a line's prefix, for a member of ours.
    void RememberUser(const irc::Prefix& p);
    // The server's reply to the channel's MODE query (its modes from params[2] on): they
    // are all it has.
    void ModesReplied(Channel& ch, const std::vector<std::string>& params);
    // Whom a request about nick in ch is for now: the member under its name now (it may
    // have renamed since the request was made), empty when it has left; nullopt for a
    // name that was no member of ours lately.
    std::optional<std::string> MemberNow(Channel& ch, std::string_view nick) const;

    // ---- the connection
    // Enters the waiting channels again, in the order they were made.
    void RejoinSuspended();
    // Closes the waiting channels (the login goes elsewhere, or ended on purpose).
    void CloseSuspended();
    // The connection is gone: channels open (and those entered again) wait when keepRooms,
    // the rest close; what the server told of members goes.
    void ConnectionEnded(bool keepRooms);
    // Whether the channel waits to be entered again after a connection that ends so.
    static bool Waits(const Channel& ch, bool keepRooms);
    // The session ends: every channel is no one's.
    void ResetAll();

private:
    friend class Session;
    // Gives the channel our JOIN just opened, if it did.
    Channel* OnJoin(const irc::Message& m);
    void OnPart(const irc::Message& m);
    void OnKick(const irc::Message& m);
    void OnQuit(const irc::Message& m);
    void OnNick(const irc::Message& m);
    void OnMode(const irc::Message& m);
    void OnTopic(const irc::Message& m);
    void OnTopicReply(const irc::Message& m);
    void OnNames(const irc::Message& m);
    void OnEndOfNames(const irc::Message& m);
    void OnChannelRefused(const irc::Message& m);
    void OnNoSuchNick(const irc::Message& m);
    void OnUserOnChannel(const irc::Message& m);
    void OnOtherError(const irc::Message& m);

    // Checks what entering asks; the channel is ours to enter once Enter() has run.
    void RequireEnterable(const Channel& ch, std::string_view name) const;
    void Enter(Channel& ch, std::string_view name, Channel::Phase phase, const irc::OutLine& join);
    void OpenChannel(Channel& ch);
    void FinishNames(Channel& ch);
    // A room made anew, or entered again, gets what it is meant to have and lacks: key and
    // limit (pendingKey, pendingLimit), topic (held.topic).
    void SetBack(Channel& ch);
    void CloseChannel(Channel& ch);
    void CloseSuspended(Channel& ch);
    // Who set a mode or a topic: nobody when a server did (after a netjoin).
    static std::string_view Setter(const irc::Prefix& p);
    // Empties the channel's member list, and forgets the ids of those in no other channel.
    void ForgetMembers(Channel& ch);
    // A member of ours renamed (now: its new nickname) or gone (now empty).
    void Trail(const std::string& foldedNick, std::string now);

    Context& context_;
    std::unordered_map<std::string, std::shared_ptr<Channel>> channels_;  // by folded name
    // Open when the connection was lost: to be entered again at the next login.
    std::vector<std::shared_ptr<Channel>> suspended_;
    std::unordered_map<std::string, std::string> userNames_;  // folded nick -> ident
    // The latest renames and departures of members, oldest first: folded nick -> the
    // nickname now, empty for gone. A request about a member made before it renamed
    // follows it.
    std::deque<std::pair<std::string, std::string>> trail_;
};

}  // namespace chatpr::client
