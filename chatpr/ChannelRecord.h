// What the session knows of one channel: its phase, name, topic, key and limit, its members,
// and what was asked for while entering. Text is CP949; nicknames and channel names are IRC's,
// decoded.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace chatpr {

class ChannelRecord {
public:
    // Suspended: the connection was lost while the channel was open; it waits to be entered
    // again at the next login to the same server.
    enum class Phase { Idle, Creating, Joining, Open, Leaving, Suspended };
    struct Member {
        std::string nick;
        std::int32_t modes;
    };
    using Members = std::list<Member>;

    Phase phase() const { return phase_; }
    void setPhase(Phase p) { phase_ = p; }
    // 2 while the channel is ours (also while it waits to be entered again), else 0.
    std::int32_t state() const {
        return phase_ == Phase::Open || phase_ == Phase::Leaving || phase_ == Phase::Suspended ? 2
                                                                                               : 0;
    }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& topic() const { return topic_; }
    void setTopic(std::string t) { topic_ = std::move(t); }
    std::int32_t limit() const { return limit_; }
    void setLimit(std::int32_t l) { limit_ = l; }
    const std::string& key() const { return key_; }
    bool hasKey() const { return hasKey_; }
    void setKey(bool has, std::string key) {
        hasKey_ = has;
        key_ = std::move(key);
    }

    // Members in the order they came, found by their folded nickname (the caller folds by
    // the server's case mapping).
    const Members& members() const { return members_; }
    std::size_t memberCount() const { return members_.size(); }
    Member* FindMember(const std::string& folded);
    // Adds the member, or gives the one there already.
    Member& AddMember(const std::string& folded, std::string nick, std::int32_t modes);
    void RemoveMember(const std::string& folded);
    // A member known by another name from now on.
    void RenameMember(const std::string& foldedOld, const std::string& foldedNew, std::string nick);
    void ClearMembers();

    // Everything the server told us goes with the connection.
    void Reset();
    // The connection is gone but the channel stays ours, to be entered again under the
    // name's wire bytes; what the server told of its members goes.
    void Suspend(std::string wire);
    const std::string& rejoinWire() const { return rejoinWire_; }
    // What a new entry asks for: the key the server last showed, else the one the user
    // entered with.
    std::string RejoinKey() const { return hasKey_ && !key_.empty() ? key_ : enteredKey; }

    // Entering: what was asked for, applied once the channel is ours.
    std::string pendingKey;
    std::int32_t pendingLimit = 0;
    std::string pendingTopic;
    bool topicPending = false;
    bool namesDone = false;
    // The key the user entered with; in memory only, and only while the channel is ours.
    std::string enteredKey;
    // Entered again after a lost connection: an empty room found so gets its key and limit
    // back (pendingKey, pendingLimit).
    bool rejoining = false;

private:
    Phase phase_ = Phase::Idle;
    std::string name_;
    std::string topic_;
    std::int32_t limit_ = -1;
    bool hasKey_ = false;
    std::string key_;
    std::string rejoinWire_;
    Members members_;
    std::unordered_map<std::string, Members::iterator> byFold_;
};

}  // namespace chatpr
