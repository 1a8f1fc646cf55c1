// The listings: rooms (LIST, and the MODE queries that complete a reply without modes), users
// (WHO * or WHO #channel; 315 ends it), the user ids asked for, and the ids of a channel just
// entered. Which request a reply answers, and when a listing ends.
//
// - A room's kind (private with a key) and capacity come, for a channel we are in, from its
//   own MODE reply; else from the "[+modes args] " in front of the topic of a server that
//   puts it there (InspIRCd, and ircd-hybrid without the arguments; known by its version),
//   never from a topic that only looks so; else from a MODE query, which waits behind every
//   line of the user's.
// - A listing asked for again before the last one was answered: the newer one tells.
// - A member's user id asked for follows the member's renames, before the question or before
//   its answer; a member that has left gets no answer; a name no member had lately is told
//   as no such nickname.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chatpr/client/Channel.h"
#include "chatpr/client/Facts.h"
#include "chatpr/irc/Message.h"

namespace chatpr::client {

class Context;
class Membership;

class Listings {
public:
    Listings(Context& context, Membership& members);

    // ---- operations; each throws Refused
    void ListChannels();
    // mask: "*" for everyone, else a channel (its members) or a nickname; wire bytes.
    void ListUsers(std::string_view mask);
    // The user id of a member: known at once, after the channel's own WHO, or asked.
    void RequestUserName(Channel& ch, std::string_view nick);

    // ---- for the session's parts
    // A channel just entered: without userhost-in-names its members' user ids come with one
    // WHO for the whole channel.
    void ChannelEntered(Channel& ch);
    // A refused MODE query of a listing's room: the room goes as unconfirmed. False when the
    // refusal was no listing's.
    bool RoomRefused(std::string_view name);
    // The connection is gone.
    void Clear();

private:
    friend class Session;
    void OnWho(const irc::Message& m);
    void OnEndOfWho(const irc::Message& m);
    void OnListEntry(const irc::Message& m);
    void OnListEnd(const irc::Message& m);
    void OnModeIs(const irc::Message& m);

    struct WhoRequest {
        // Fill: the idents of a channel just entered, for the user ids asked for next.
        enum class Purpose { Listing, UserName, Fill } purpose;
        std::shared_ptr<Channel> channel;
        std::string nick;  // of a user id asked for
        bool answered = false;
        // A listing asked for again before this one was answered: the newer one tells.
        bool superseded = false;
    };
    struct UserNameAsked {
        std::shared_ptr<Channel> channel;
        std::string nick;
    };

    void AskUserName(Channel& ch, std::string_view nick);
    // A user listing takes the place of the listings still unanswered: one list is filled
    // from the latest request.
    void Asked(WhoRequest who);
    bool FillRunning(const Channel& ch) const;
    void PostListEnds();
    void PostRoom(Facts::Room& room, Facts::Room::Kind kind, std::int32_t limit);
    // A long listing would keep the paced output busy for ages; past a few rooms the kind
    // stays unconfirmed.
    bool MayAskModes() const;
    std::optional<Facts::Room> TakeRoom(const std::string& key);

    Context& context_;
    Membership& members_;
    std::deque<WhoRequest> whos_;                // answered in the order asked
    std::vector<UserNameAsked> userNamesAsked_;  // waiting for a Fill
    int listsAsked_ = 0;                         // LIST requests whose end has not come
    int listsSuperseded_ = 0;                    // the oldest of them, which tell nothing
    int endsOwed_ = 0;                           // ends that wait for rooms still asked about
    int roomsAsked_ = 0;                         // MODE queries for rooms of the current listings
    std::unordered_map<std::string, Facts::Room> roomsWaiting_;  // by folded name
};

}  // namespace chatpr::client
