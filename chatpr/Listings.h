// The bookkeeping of the session's listings: room listings (LIST, and the MODE queries that
// complete a reply without modes), and WHO requests (user listings, user ids asked for, and
// the idents of a channel just entered). Keys are names folded by the server's case mapping.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chatpr/ChannelObject.h"
#include "chatpr/ItemCollection.h"

namespace chatpr {

class Listings {
public:
    struct WhoRequest {
        // Fill: the idents of a channel just entered, for the user ids the control asks.
        enum class Purpose { Listing, UserName, Fill } purpose;
        std::string mask;  // CP949
        automation::Ref<ChannelObject> channel;
        std::string nick;
        bool answered = false;
        // A listing asked for again before this one was answered: the newer one tells.
        bool superseded = false;
    };
    struct UserNameAsked {
        automation::Ref<ChannelObject> channel;
        std::string nick;
    };
    // A room of a listing whose modes were asked for.
    struct PendingRoom {
        automation::Ref<ItemCollection> items;
        std::string name;
    };

    // ---- WHO: answered in the order asked
    // A user listing takes the place of the listings still unanswered: the control fills one
    // list from the latest request.
    void Asked(WhoRequest who);
    WhoRequest* Current() { return whos_.empty() ? nullptr : &whos_.front(); }
    std::optional<WhoRequest> TakeCurrent();
    bool FillRunning(const ChannelObject& ch) const;
    // A user id asked for while the channel's own WHO runs waits for it.
    void WaitForFill(automation::Ref<ChannelObject> ch, std::string nick);
    std::vector<UserNameAsked> TakeWaitingFor(const ChannelObject& ch);

    // ---- LIST
    // A room listing takes the place of the ones still unanswered, as a user listing does.
    void ListAsked();
    bool Listing() const { return listsAsked_ > 0; }
    // The replies coming now belong to a listing asked for again since.
    bool ListSuperseded() const { return listsSuperseded_ > 0; }
    // A long listing would keep the paced output busy for ages; past a few rooms the kind
    // stays unconfirmed.
    bool MayAskModes() const;
    void ModesAsked(const std::string& key, PendingRoom room);
    std::optional<PendingRoom> TakeRoom(const std::string& key);
    void ListEnded();
    // The ends that may go now: one per request, each after every room it answered.
    int TakeEndsDue();

    // The connection is gone.
    void Clear();

private:
    std::deque<WhoRequest> whos_;
    std::vector<UserNameAsked> userNamesAsked_;  // waiting for a Fill
    int listsAsked_ = 0;                         // LIST requests whose end has not come
    int listsSuperseded_ = 0;                    // the oldest of them, which tell nothing
    int endsOwed_ = 0;                           // ends that wait for rooms still asked about
    int roomsAsked_ = 0;                         // MODE queries for rooms of the current listings
    std::unordered_map<std::string, PendingRoom> roomsWaiting_;
};

}  // namespace chatpr
