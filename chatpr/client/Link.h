// The session's line to the server: what it sends, what comes back, and what the server has
// said of itself and of us. The real one is a Connection; tests and the fuzzer give the
// session one of their own and speak for the server without a socket.
#pragma once

#include <QList>
#include <QSslError>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "chatpr/client/ConnectionSettings.h"
#include "chatpr/client/ServerState.h"
#include "chatpr/irc/Message.h"
#include "chatpr/irc/Serializer.h"

namespace chatpr::client {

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

    // How it went, for the user to be told: a cause, and the words of the server or of the
    // system where there are any.
    struct CloseDetail {
        enum class Cause {
            None,
            Said,                // `text` says it: the server's ERROR, or a link's own words
            NoWelcome,           // no welcome in time
            NoAnswer,            // no answer to a PING of ours
            NotReading,          // the server takes nothing of what we send
            NoSecureConnection,  // no TLS handshake at that port
            Certificate,         // the server's certificate was refused: `certificate`
            Refused,             // the socket's errors
            RemoteClosed,
            HostNotFound,
            SocketTimeout,
            Network,
            Unknown,
            Other,  // a rarer one: `text` holds the system's own words
        };
        Cause cause = Cause::None;
        std::string text;  // CP949
        QList<QSslError> certificate;
    };

    // Told from the event loop, never inside a call of the session's.
    class Listener {
    public:
        virtual ~Listener() = default;
        // CAP, NICK and USER are out.
        virtual void LinkRegistering() = 0;
        virtual void LinkRegistered() = 0;
        // Every well-formed message, after the link has done its own part (PING, CAP) and
        // learnt what it says of the server (server()).
        virtual void LinkMessage(const irc::Message& m) = 0;
        // Once per Open(), unless a new Open() came first.
        virtual void LinkClosed(Closed why, const CloseDetail& detail) = 0;
    };

    virtual ~Link() = default;

    // Starts connecting; false (and nothing happens) for settings that cannot be used.
    virtual bool Open(const ConnectionSettings& settings, Listener& listener) = 0;
    // Queues a line behind earlier ones, paced; false when it was refused or nothing is
    // open. A number (from 1, rising) marks a line of the user's text.
    virtual bool Send(const irc::OutLine& line, std::uint64_t number = 0) = 0;
    // A line of the session's own (a listing's query) that goes only when no other line
    // waits, so that it never holds the user's lines back.
    virtual bool SendLater(const irc::OutLine& line) = 0;
    // QUIT at once; the server closes.
    virtual void Quit(std::string_view reasonCp949) = 0;
    // Cuts the line at once (a QUIT just given still goes out).
    virtual void Abort() = 0;
    // While connecting: the nickname registration will send instead; false for one the
    // serializer refuses.
    virtual bool SetRegistrationNickname(std::string_view nicknameCp949) = 0;

    // The lowest number whose line the server has not confirmed reading; 0 when every one
    // has been. After Quit: the lines that will not go; once closed: what there was then.
    virtual std::uint64_t firstUnconfirmed() const = 0;
    // The lowest number whose line was never written to the socket (it waited for the
    // server's pace); 0 when every one was. After Quit and once closed: what there was then.
    virtual std::uint64_t firstUnwritten() const = 0;
    // Bytes of the user's lines that wait to go.
    virtual std::size_t queuedTextBytes() const = 0;
    // What the server has said of itself and of us on the connection now, or the last one.
    virtual const ServerState& server() const = 0;
    // Length of our "nick!user@host" as others see it.
    virtual std::size_t ownPrefixLength() const = 0;
    virtual bool HasCapability(std::string_view name) const = 0;
};

// Makes the session's link.
using LinkFactory = std::function<std::unique_ptr<Link>()>;

}  // namespace chatpr::client
