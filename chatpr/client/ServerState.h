// What the server has said of itself and of us on one connection: its features (ISUPPORT,
// MYINFO), our nickname as it knows it, and our "!user@host" once it has shown it. Learnt from
// the lines as they come, before anyone else reads them; a new connection starts afresh.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "chatpr/irc/Message.h"
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr::client {

class ServerState {
public:
    // A new connection, registering as this nickname (wire bytes).
    void Reset(std::string nickname);
    // The welcome (our nickname, and our prefix when its text ends with it), our own NICK
    // and JOIN, MYINFO and ISUPPORT.
    void Learn(const irc::Message& m);

    // Wire bytes.
    const std::string& nickname() const { return nickname_; }
    void setNickname(std::string nickname) { nickname_ = std::move(nickname); }
    const irc::ServerFeatures& features() const { return features_; }
    // Whether a nickname is ours, as the server compares them.
    bool IsMe(std::string_view nick) const;
    // Length of our "nick!user@host" as others see it: exact once the server has shown it,
    // else an estimate that is never too short.
    std::size_t ownPrefixLength() const;

private:
    std::string nickname_;
    std::size_t userHostLength_ = 0;  // "!user@host" once the server has shown it
    irc::ServerFeatures features_;
};

}  // namespace chatpr::client
