// The session's line to the server, as the session sees it: what it sends and what comes back.
// The real one is a Connection (ConnectionLink.h); tests and the fuzzer give the session one of
// their own and feed it server lines without a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "chatpr/ConnectionSettings.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/Serializer.h"

namespace chatpr {

class Link {
public:
    enum class Closed {
        Quit,           // we asked for it
        ServerClosed,   // the server said ERROR
        Lost,           // the connection dropped, or could not keep up with our output
        Timeout,        // no answer to a ping, or no welcome in time
        ConnectFailed,  // refused or unreachable
        TlsFailed,      // handshake or certificate refused
    };

    // Told from the event loop, never inside a call of the session's.
    class Listener {
    public:
        virtual ~Listener() = default;
        // CAP, NICK and USER are out.
        virtual void LinkRegistering() = 0;
        virtual void LinkRegistered() = 0;
        // Every well-formed message, after the link has done its own part (PING, CAP).
        virtual void LinkMessage(const irc::Message& m) = 0;
        // Once per Open(); detailCp949 is the server's or the socket's word.
        virtual void LinkClosed(Closed why, const std::string& detailCp949) = 0;
    };

    virtual ~Link() = default;

    // Starts connecting; false (and nothing happens) for settings that cannot be used.
    virtual bool Open(const ConnectionSettings& settings, Listener& listener) = 0;
    // Queues a line behind earlier ones, paced; false when it was refused or nothing is open.
    virtual bool Send(const irc::OutLine& line) = 0;
    // A line of the user's text, paced like Send, under its number (from 1, rising).
    virtual bool SendText(const irc::OutLine& line, std::uint64_t number) = 0;
    // The lowest number whose line the server has not confirmed reading; 0 when every one
    // has been. After Quit: the lines that will not go; once closed: what there was then.
    virtual std::uint64_t FirstUnconfirmed() const = 0;
    // Bytes of the user's lines that wait to go.
    virtual std::size_t WaitingTextBytes() const = 0;
    // A line of the session's own (a listing's query) that goes only when no other line
    // waits, so that it never holds the user's lines back.
    virtual bool SendLater(const irc::OutLine& line) { return Send(line); }
    // QUIT at once; the server closes.
    virtual void Quit(std::string_view reasonCp949) = 0;
    // Cuts the line at once; the listener hears nothing more.
    virtual void Abort() = 0;
    // While connecting: the nickname registration will send instead.
    virtual bool SetRegistrationNickname(std::string_view nicknameCp949) = 0;

    // Our nickname as the server knows it (wire bytes).
    virtual std::string Nickname() const = 0;
    // Length of our "nick!user@host" as others see it.
    virtual std::size_t OwnPrefixLength() const = 0;
    virtual bool HasCapability(std::string_view name) const = 0;
};

using LinkFactory = std::function<std::unique_ptr<Link>()>;

}  // namespace chatpr
