/*
 * Keeps a channel's members in a list, in order of arrival, with a hash map from folded nickname
 * to list position for lookup. The two must change together: a list entry without a map entry
 * cannot be found, and a map entry without its list entry dangles. Reset and Suspend both empty
 * them and differ in what is kept for a later entry.
 */
#include "chatpr/ChannelRecord.h"

namespace chatpr {

ChannelRecord::Member* ChannelRecord::FindMember(const std::string& folded) {
    auto it = byFold_.find(folded);
    return it == byFold_.end() ? nullptr : &*it->second;
}

ChannelRecord::Member& ChannelRecord::AddMember(const std::string& folded, std::string nick,
                                                std::int32_t modes) {
    if (Member* known = FindMember(folded)) {
        return *known;
    }
    members_.push_back({std::move(nick), modes});
    // The map can store list iterators because adding or erasing other members never invalidates
    // them.
    byFold_.emplace(folded, std::prev(members_.end()));
    return members_.back();
}

void ChannelRecord::RemoveMember(const std::string& folded) {
    auto it = byFold_.find(folded);
    if (it != byFold_.end()) {
        members_.erase(it->second);
        byFold_.erase(it);
    }
}

void ChannelRecord::RenameMember(const std::string& foldedOld, const std::string& foldedNew,
                                 std::string nick) {
    auto it = byFold_.find(foldedOld);
    if (it == byFold_.end()) {
        return;
    }
    // The position is copied out before its map entry goes. Erasing first also lets a change of
    // letter case only, where both folded names are equal, insert again without colliding with
    // itself.
    auto member = it->second;
    byFold_.erase(it);
    member->nick = std::move(nick);
    auto [other, fresh] = byFold_.emplace(foldedNew, member);
    if (!fresh) {
        // Two entries for one name: the renamed one stands.
        members_.erase(other->second);
        other->second = member;
    }
}

void ChannelRecord::ClearMembers() {
    members_.clear();
    byFold_.clear();
}

void ChannelRecord::Reset() {
    phase_ = Phase::Idle;
    ClearMembers();
    namesDone = false;
    topicPending = false;
    pendingKey.clear();
    pendingLimit = 0;
    enteredKey.clear();
    rejoining = false;
    rejoinWire_.clear();
}

// Unlike Reset, this leaves enteredKey alone, since RejoinKey falls back on it when the server has
// shown no key.
void ChannelRecord::Suspend(std::string wire) {
    phase_ = Phase::Suspended;
    ClearMembers();
    namesDone = false;
    topicPending = false;
    pendingKey.clear();
    pendingLimit = 0;
    rejoining = false;
    rejoinWire_ = std::move(wire);
}

}  // namespace chatpr
