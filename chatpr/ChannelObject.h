// One channel as the control holds it: its number, state and properties, and the channel
// operations, which go to the session that owns the connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/Variant.h"

namespace chatpr {

class IrcSession;

// Member "Modes" bits.
inline constexpr std::int32_t kMemberHost = 0x100;
inline constexpr std::int32_t kMemberOrdinary = 0x200;
// Channel "Modes" values.
inline constexpr std::int32_t kChannelPrivate = 1;
inline constexpr std::int32_t kChannelPublic = 0x30;

class ChannelObject final : public automation::Dispatch {
public:
    enum class Phase { Idle, Creating, Joining, Open, Leaving };

    ChannelObject(std::int32_t number, std::weak_ptr<IrcSession> session);
    ~ChannelObject() override;

    automation::Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<automation::Variant>& args) override;

    // The dispatch surface.
    std::int32_t Number() const { return number_; }
    std::int32_t State() const { return phase_ == Phase::Open || phase_ == Phase::Leaving ? 2 : 0; }
    std::string Name() const { return name_; }
    std::string Topic() const { return topic_; }
    automation::Variant Property(std::string name) const;
    void Create(const automation::Variant& name, const automation::Variant& password,
                const automation::Variant& mode, const automation::Variant& capacity);
    void Join(const automation::Variant& name, const automation::Variant& keyword);
    void Leave();
    void Send(std::int32_t type, const automation::Variant& text,
              const automation::Variant& recipient, const automation::Variant& unused);
    void Invite(std::string nickname);
    void RequestMemberProperty(std::string property, const automation::Variant& nickname);
    void SetMemberProperty(std::string property, const automation::Variant& value,
                           const automation::Variant& nickname);
    void Ban(const automation::Variant& query, std::int32_t how);
    void Kick(std::string nickname, const automation::Variant& reason);
    void SetProperty(std::string property, const automation::Variant& value);

    // What the session tracks (CP949 text; IRC nicknames and channel names, decoded).
    struct Member {
        std::string nick;
        std::int32_t modes;
    };
    Phase phase() const { return phase_; }
    void setPhase(Phase p) { phase_ = p; }
    void setName(std::string n) { name_ = std::move(n); }
    void setTopic(std::string t) { topic_ = std::move(t); }
    std::int32_t limit() const { return limit_; }
    void setLimit(std::int32_t l) { limit_ = l; }
    const std::string& key() const { return key_; }
    bool hasKey() const { return hasKey_; }
    void setKey(bool has, std::string key) {
        hasKey_ = has;
        key_ = std::move(key);
    }
    std::vector<Member>& members() { return members_; }
    Member* FindMember(std::string_view nick);
    void RemoveMember(std::string_view nick);
    // Everything the server told us goes with the connection.
    void Reset();

    // Entering: what was asked for, applied once the channel is ours.
    std::string pendingKey;
    std::int32_t pendingLimit = 0;
    std::string pendingTopic;
    bool topicPending = false;
    bool namesDone = false;

private:
    static const automation::DispatchMap<ChannelObject>& Map();
    std::shared_ptr<IrcSession> SessionOrThrow() const;

    std::int32_t number_;
    std::weak_ptr<IrcSession> session_;
    Phase phase_ = Phase::Idle;
    std::string name_;
    std::string topic_;
    std::int32_t limit_ = -1;
    bool hasKey_ = false;
    std::string key_;
    std::vector<Member> members_;
};

}  // namespace chatpr
