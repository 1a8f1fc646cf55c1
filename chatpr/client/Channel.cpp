/*
 * Keeps the members in a list, in the order they came, beside a map from folded nickname to list
 * position. The two must change together, one map entry for each list entry; list iterators stay
 * valid while other members come and go. Reset and Suspend both drop the members, but Suspend
 * leaves what a new entry needs.
 */
#include "chatpr/client/Channel.h"

namespace chatpr::client {

Channel::Member* Channel::FindMember(const std::string& folded) {
    auto it = byFold_.find(folded);
    return it == byFold_.end() ? nullptr : &*it->second;
}

Channel::Member& Channel::AddMember(const std::string& folded, std::string nick, bool host) {
    if (Member* known = FindMember(folded)) {
        return *known;
    }
    members_.push_back({std::move(nick), host});
    byFold_.emplace(folded, std::prev(members_.end()));
    return members_.back();
}

void Channel::RemoveMember(const std::string& folded) {
    auto it = byFold_.find(folded);
    if (it != byFold_.end()) {
        members_.erase(it->second);
        byFold_.erase(it);
    }
}

void Channel::RenameMember(const std::string& foldedOld, const std::string& foldedNew,
                           std::string nick) {
    auto it = byFold_.find(foldedOld);
    if (it == byFold_.end()) {
        return;
    }
    auto member = it->second;
    byFold_.erase(it);
    member->nick = std::move(nick);
    // The old entry is already erased, so a change of case only (both folded names equal) inserts
    // cleanly and the member keeps its place.
    auto [other, fresh] = byFold_.emplace(foldedNew, member);
    if (!fresh) {
        // Two entries for one name: the renamed one stands.
        members_.erase(other->second);
        other->second = member;
    }
}

void Channel::ClearMembers() {
    members_.clear();
    byFold_.clear();
}

void Channel::Reset() {
    phase_ = Phase::Idle;
    topic_.clear();
    limit_ = -1;
    hasKey_ = false;
    key_.clear();
    ClearMembers();
    namesDone = false;
    topicPending = false;
    pendingKey.clear();
    pendingLimit = 0;
    enteredKey.clear();
    rejoining = false;
    held = {};
    comparing = false;
}

// enteredKey and held stay, since RejoinKey() reads them.
void Channel::Suspend() {
    phase_ = Phase::Suspended;
    ClearMembers();
    namesDone = false;
    topicPending = false;
    pendingKey.clear();
    pendingLimit = 0;
    rejoining = false;
    comparing = false;
}

}  // namespace chatpr::client
