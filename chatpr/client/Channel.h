// What the session knows of one channel: its phase, its name (wire bytes), topic, key and
// limit, its members, and what was asked for while entering. Texts are CP949; names are
// wire bytes, folded for lookups by the server's case mapping (the caller folds).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace chatpr::client {

class Channel {
public:
    // Suspended: the connection was lost while the channel was open; it waits to be entered
    // again at the next login to the same server.
    enum class Phase { Idle, Creating, Joining, Open, Leaving, Suspended };
    struct Member {
        std::string nick;   // wire bytes
        bool host = false;  // operator rank or above
    };
    using Members = std::list<Member>;

    // order: when it was made, among the others; channels waiting to be entered again go in
    // that order.
    explicit Channel(std::int64_t order) : order_(order) {}
    virtual ~Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Keeps the channel alive while the session holds it: while it is ours, and while the
    // session still has something to tell of it (a text it never sent, an answer on its
    // way), whoever else let it go.
    virtual std::shared_ptr<Channel> Keep() = 0;

    std::int64_t order() const { return order_; }
    Phase phase() const { return phase_; }
    void setPhase(Phase p) { phase_ = p; }
    // Ours: open, being left, or waiting to be entered again.
    bool ours() const {
        return phase_ == Phase::Open || phase_ == Phase::Leaving || phase_ == Phase::Suspended;
    }
    // Wire bytes; what entering again after a lost connection takes too.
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

    // Members in the order they came, found by their folded nickname.
    const Members& members() const { return members_; }
    std::size_t memberCount() const { return members_.size(); }
    Member* FindMember(const std::string& folded);
    // Adds the member, or gives the one there already.
    Member& AddMember(const std::string& folded, std::string nick, bool host);
    void RemoveMember(const std::string& folded);
    // A member known by another name from now on.
    void RenameMember(const std::string& foldedOld, const std::string& foldedNew, std::string nick);
    void ClearMembers();

    // Everything the server told us goes with the connection.
    void Reset();
    // The connection is gone but the channel stays ours, to be entered again under its name;
    // what the server told of its members goes.
    void Suspend();
    // What a new entry asks for: the key the server last showed, else the one the user
    // entered with.
    std::string RejoinKey() const { return !held.key.empty() ? held.key : enteredKey; }

    // Entering: what was asked for, applied once the channel is ours.
    std::string pendingKey;
    std::int32_t pendingLimit = 0;
    bool topicPending = false;
    bool namesDone = false;
    // The key the user entered with; in memory only, and only while the channel is ours.
    std::string enteredKey;
    // Entered again after a lost connection: an empty room found so gets its key, limit and
    // topic back (pendingKey, pendingLimit, held.topic).
    bool rejoining = false;
    // What the channel had when the connection was lost (the key empty for none, the limit
    // -1), kept until it has been entered again.
    struct Held {
        bool host = false;  // our rights
        std::string key;
        std::int32_t limit = -1;
        std::string topic;
    };
    Held held;
    // Entered again into a room that others hold now: what it had is set back, or told
    // missing, once the server's modes of it come.
    bool comparing = false;

private:
    std::int64_t order_;
    Phase phase_ = Phase::Idle;
    std::string name_;
    std::string topic_;
    std::int32_t limit_ = -1;
    bool hasKey_ = false;
    std::string key_;
    Members members_;
    std::unordered_map<std::string, Members::iterator> byFold_;
};

}  // namespace chatpr::client
