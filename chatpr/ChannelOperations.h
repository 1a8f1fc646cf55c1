// What a channel object asks of the adapter, in the control's terms. Every operation may
// fail with a dispatch failure carrying a code and a description.
#pragma once

#include <cstdint>
#include <string_view>

namespace chatpr {

class ChannelObject;

class ChannelOperations {
public:
    virtual ~ChannelOperations() = default;

    virtual void Create(ChannelObject& ch, std::string_view name, std::string_view key,
                        std::int32_t mode, std::int32_t capacity) = 0;
    virtual void Join(ChannelObject& ch, std::string_view name, std::string_view key) = 0;
    virtual void Leave(ChannelObject& ch) = 0;
    virtual void Send(ChannelObject& ch, std::int32_t type, std::string_view text,
                      std::string_view recipient) = 0;
    virtual void Invite(ChannelObject& ch, std::string_view nick) = 0;
    virtual void RequestUserName(ChannelObject& ch, std::string_view wireNick) = 0;
    virtual void SetMemberModes(ChannelObject& ch, std::int32_t modes, std::string_view nick) = 0;
    virtual void Ban(ChannelObject& ch, std::string_view nick) = 0;
    virtual void Kick(ChannelObject& ch, std::string_view nick, std::string_view reason) = 0;
    virtual void SetTopic(ChannelObject& ch, std::string_view topic) = 0;
    virtual void SetLimit(ChannelObject& ch, std::int32_t limit) = 0;
    virtual void SetKeyword(ChannelObject& ch, std::string_view key) = 0;
    virtual void SetPublic(ChannelObject& ch) = 0;
    // Fails as a channel operation does when the channel is not open.
    virtual void RequireOpen(ChannelObject& ch) const = 0;
    // The control discards a channel object it holds; a channel still entered is left.
    virtual void Forget(ChannelObject& ch) = 0;
};

}  // namespace chatpr
