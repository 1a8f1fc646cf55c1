// Why the session refuses what it is asked to do, thrown from its operations before anything
// is sent. Whoever asked words it for its user.
#pragma once

#include <exception>

#include "chatpr/irc/Serializer.h"

namespace chatpr::client {

class Refused final : public std::exception {
public:
    enum class Why {
        NotConnected,    // not logged in
        NotOpen,         // the channel is not open
        Unsendable,      // the serializer refused the line: `line` says why
        BadAddress,      // a server address that does not parse
        BadNickname,     // a nickname outside the grammar
        ChannelInUse,    // the channel is being entered, is open or waits to be entered again
        NameTaken,       // one of ours is called so already
        BadChannelName,  // a name this server does not take as a channel
        BadKey,          // a key outside the grammar
        TooMuchWaiting,  // with what still waits to go, past kMaxWaitingText (Messages.h)
    };

    explicit Refused(Why why, irc::LineError line = irc::LineError::None)
        : why_(why), line_(line) {}

    Why why() const { return why_; }
    irc::LineError line() const { return line_; }
    const char* what() const noexcept override { return "refused"; }

private:
    Why why_;
    irc::LineError line_;
};

}  // namespace chatpr::client
