// The session's link over a real Connection.
#pragma once

#include "chatpr/Link.h"

namespace chatpr {

class Connection;

class ConnectionLink final : public Link {
public:
    ConnectionLink();
    // The connection may be the sender of a signal running now: it goes from the event loop.
    ~ConnectionLink() override;

    bool Open(const ConnectionSettings& settings, Listener& listener) override;
    bool Send(const irc::OutLine& line) override;
    bool SendText(const irc::OutLine& line, std::uint64_t number) override;
    std::uint64_t FirstUnconfirmed() const override;
    std::size_t WaitingTextBytes() const override;
    bool SendLater(const irc::OutLine& line) override;
    void Quit(std::string_view reasonCp949) override;
    void Abort() override;
    bool SetRegistrationNickname(std::string_view nicknameCp949) override;
    std::string Nickname() const override;
    std::size_t OwnPrefixLength() const override;
    bool HasCapability(std::string_view name) const override;

    static LinkFactory Factory();

private:
    Connection* connection_;
};

}  // namespace chatpr
