// What a connection to an IRC server is opened with.
#pragma once

#include <QList>
#include <QSslCertificate>

#include <chrono>
#include <set>
#include <string>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/OutputThrottle.h"

namespace chatpr::client {

struct ConnectionSettings {
    // "host", "host:port", "irc://host:port" or "ircs://host:port" (TLS).
    std::string server;
    // Text fields are CP949, as everywhere in the system; they go out in `encoding`.
    std::string nickname;
    // The full user name goes in the real-name field; the ident is made from it.
    std::string userName;
    // The real-name field when it should differ from the user name.
    std::string realName;
    // Server password (PASS), sent only when not empty.
    std::string password;
    irc::WireEncoding encoding = irc::WireEncoding::Utf8;
    // Negotiate IRCv3 capabilities before registering; those below are asked for when offered.
    bool negotiateCapabilities = true;
    std::set<std::string> capabilities{"message-tags"};
    // Certificates accepted as they are, even self-signed or issued for another name
    // (tests, private servers). Any other certificate must verify for the host name.
    QList<QSslCertificate> trustedCertificates;
    // Authorities trusted besides the system's; what they sign must still name the host.
    QList<QSslCertificate> caCertificates;
    // Off: any certificate is taken. The link is encrypted but the server is not known.
    bool verifyPeer = true;
    irc::ThrottleSettings throttle;
    // What the socket may hold unwritten: a server that takes no more than this is given up
    // as lost. Lines that wait for the server's pace (the throttle's queue) do not count.
    std::size_t maxQueuedBytes = 1 << 20;
    // Until the server welcomes us, TCP and TLS set-up included.
    std::chrono::milliseconds registrationTimeout{30000};
    // Silence from the server after which we ping it, and how long any ping of ours may wait
    // for its answer.
    std::chrono::milliseconds pingAfterSilence{90000};
    std::chrono::milliseconds pingTimeout{60000};
    // How long a QUIT waits for the server to close before the socket is cut.
    std::chrono::milliseconds quitTimeout{5000};
};

}  // namespace chatpr::client
