/*
 * Runs InspIRCd under the life cycle of IrcServer, with a configuration built from
 * InspircdOptions. For each start attempt the base calls choosePorts() and then writeConfig(),
 * which writes the chosen ports and the link password into one file; readyExtra() has the last
 * word once a plain client could register. Two servers link when one names the other in
 * acceptLinksFrom and is itself the other's linkTo. The accepting one has to be started first,
 * because its port and password are read from the live object.
 */
#include "tests/support/InspircdServer.h"

#include <filesystem>
#include <sstream>
#include <thread>

namespace confab::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kBinary = "/usr/sbin/inspircd";

}  // namespace

// options_.linkTo is a borrowed pointer: the server it names must still exist whenever this one
// chooses ports or writes its config.
InspircdServer::InspircdServer(InspircdOptions options)
    : IrcServer(ServerKind::Inspircd), options_(std::move(options)) {}

InspircdServer::~InspircdServer() {
    stop();
}

bool InspircdServer::prepare() {
    if (!options_.tls) {
        return true;
    }
    // dir_ lasts as long as the object, so a second start() finds the certificate of the first,
    // and a client that was given that certificate can go on using it.
    if (std::filesystem::exists(certificatePath())) {
        return true;
    }
    // The arguments reach openssl without a shell, so tlsNames needs no quoting. -nodes leaves the
    // key without a passphrase, which nobody would be there to type.
    bool ok = RunQuiet({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        "/CN=Confab test server", "-addext", "subjectAltName=" + options_.tlsNames,
                        "-keyout", dir_ + "/key.pem", "-out", certificatePath()},
                       dir_ + "/openssl.log");
    if (!ok) {
        error_ = "openssl could not make a certificate: " + ReadFile(dir_ + "/openssl.log");
    }
    return ok;
}

void InspircdServer::choosePorts() {
    // The password is settled once and then kept, since new ports may be chosen several times and
    // a peer may already have copied it. The linking side takes its peer's password, so both
    // configs hold the same one.
    if (linkPassword_.empty()) {
        linkPassword_ =
            options_.linkTo != nullptr ? options_.linkTo->linkPassword() : RandomToken();
    }
    // A zero in tlsPort_ or linkPort_ means that the listener is not wanted, and listenPorts()
    // leaves it out.
    port_ = FreePort();
    tlsPort_ = options_.tls ? FreePort() : 0;
    linkPort_ = options_.acceptLinksFrom.empty() ? 0 : FreePort();
}

// waitUntilReady() checks that the child itself holds each of these ports. With links accepted and
// TLS off, the list is port_ and linkPort_.
std::vector<std::uint16_t> InspircdServer::listenPorts() const {
    std::vector<std::uint16_t> ports{port_};
    for (std::uint16_t more : {tlsPort_, linkPort_}) {
        if (more != 0) {
            ports.push_back(more);
        }
    }
    return ports;
}

bool InspircdServer::writeConfig() {
    std::ostringstream c;
    c << "<server name=\"" << options_.serverName << "\" description=\"Confab test server\" id=\""
      << options_.serverId << "\" network=\"ConfabTest\">\n"
      << "<admin name=\"Confab tests\" nick=\"admin\" email=\"admin@confab.invalid\">\n"
      << "<bind address=\"127.0.0.1\" port=\"" << port_ << "\" type=\"clients\">\n"
      << "<pid file=\"" << dir_ << "/inspircd.pid\">\n"
      << "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\""
      << dir_
      << "/inspircd.log\">\n"
      // No lookups leave the machine: no resolver but loopback, no ident, no host names.
      << "<dns server=\"127.0.0.1\" timeout=\"1\">\n"
      << "<files motd=\"" << dir_ << "/motd.txt\">\n";
    // Limits given in flood win over defaultConnectClass. The commandrate setting counts
    // thousandths of a command, hence the factor: the default of 1 command a second is written as
    // 1000.
    if (options_.flood) {
        c << "<connect name=\"main\" allow=\"*\" resolvehostnames=\"no\" useident=\"no\" "
             "localmax=\"1000\" globalmax=\"1000\" fakelag=\"yes\" threshold=\""
          << options_.flood->threshold << "\" commandrate=\""
          << options_.flood->commandsPerSecond * 1000 << "\" recvq=\"" << options_.flood->recvq
          << "\" pingfreq=\"" << options_.pingFrequencySeconds << "\">\n";
    } else if (options_.defaultConnectClass) {
        // threshold, commandrate, fakelag and recvq are left out here so that the server's
        // built-in values apply.
        c << "<connect name=\"main\" allow=\"*\" resolvehostnames=\"no\" useident=\"no\" "
             "localmax=\"1000\" globalmax=\"1000\" pingfreq=\""
          << options_.pingFrequencySeconds << "\">\n";
    } else {
        // Fake lag is off and the limits are far above what a test sends, so a burst of lines is
        // not slowed down.
        c << "<connect name=\"main\" allow=\"*\" resolvehostnames=\"no\" useident=\"no\" "
             "localmax=\"1000\" globalmax=\"1000\" limit=\"100000\" maxchans=\"1000\" "
             "threshold=\"1000000\" commandrate=\"100000000\" fakelag=\"no\" recvq=\"1M\" "
             "softsendq=\"10M\" hardsendq=\"100M\" pingfreq=\""
          << options_.pingFrequencySeconds << "\">\n";
    }
    // The operator's password is made per object, so a test has to take it from the server it
    // talks to.
    c << "<class name=\"opers\" commands=\"*\" privs=\"*\" usermodes=\"*\" chanmodes=\"*\">\n"
      << "<type name=\"admin\" classes=\"opers\">\n"
      << "<oper name=\"" << kOperName << "\" password=\"" << operPassword_
      << "\" host=\"*@*\" type=\"admin\">\n";
    c << "<module name=\"cap\">\n"
      << "<module name=\"ircv3\">\n"
      << "<module name=\"ircv3_ctctags\">\n"
      << "<module name=\"ircv3_servertime\">\n"
      // Nicknames of any bytes 128 to 255, first place included, so that Hangul works in
      // UTF-8 and CP949 alike; ASCII case-folds as usual.
      << "<module name=\"codepage\">\n"
      << "<codepage name=\"confab\">\n"
      << "<cpchars index=\"45\">\n"
      << "<cpchars begin=\"48\" end=\"57\">\n"
      << "<cpchars begin=\"65\" end=\"125\" front=\"yes\">\n"
      << "<cpchars begin=\"128\" end=\"255\" front=\"yes\">\n";
    // Pairs the ASCII letters for case folding: 97 ('a') goes with 65 ('A'), and so on to 122 with
    // 90.
    for (int lower = 'a'; lower <= 'z'; ++lower) {
        c << "<cpcase lower=\"" << lower << "\" upper=\"" << lower - 32 << "\">\n";
    }
    if (options_.tls) {
        c << "<module name=\"ssl_gnutls\">\n"
          << "<sslprofile name=\"confab\" provider=\"gnutls\" certfile=\"" << certificatePath()
          << "\" keyfile=\"" << dir_ << "/key.pem\" requestclientcert=\"no\">\n"
          << "<bind address=\"127.0.0.1\" port=\"" << tlsPort_
          << "\" type=\"clients\" sslprofile=\"confab\">\n";
    }
    // Both ends of a link need this module, the one that listens as well as the one that connects.
    if (!options_.acceptLinksFrom.empty() || options_.linkTo != nullptr) {
        c << "<module name=\"spanningtree\">\n";
    }
    if (!options_.acceptLinksFrom.empty()) {
        c << "<bind address=\"127.0.0.1\" port=\"" << linkPort_ << "\" type=\"servers\">\n";
        // These entries let a peer in but never dial it, as no autoconnect goes with them; that is
        // why the port can be a dummy 1.
        for (const auto& name : options_.acceptLinksFrom) {
            c << "<link name=\"" << name << "\" ipaddr=\"127.0.0.1\" port=\"1\" "
              << "allowmask=\"127.0.0.0/8\" sendpass=\"" << linkPassword_ << "\" recvpass=\""
              << linkPassword_ << "\">\n";
        }
    }
    // The dialling side. It needs the peer's real port, which is 0 until the peer has chosen its
    // ports, and it tries again each second until the link stands.
    if (options_.linkTo != nullptr) {
        c << "<link name=\"" << options_.linkTo->options().serverName
          << "\" ipaddr=\"127.0.0.1\" port=\"" << options_.linkTo->linkPort()
          << "\" allowmask=\"127.0.0.0/8\" sendpass=\"" << linkPassword_ << "\" recvpass=\""
          << linkPassword_ << "\">\n"
          << "<autoconnect period=\"1\" server=\"" << options_.linkTo->options().serverName
          << "\">\n";
    }
    for (const auto& line : options_.extraConfig) {
        c << line << "\n";
    }
    return writeFile("motd.txt", "Confab test server\n") && writeFile("inspircd.conf", c.str());
}

// --nofork keeps the server in the forked child whose pid the base holds; --runasroot lets it
// start when the tests run as root.
std::vector<std::string> InspircdServer::commandLine() const {
    return {kBinary, "--nofork", "--runasroot", "--config=" + dir_ + "/inspircd.conf"};
}

bool InspircdServer::readyExtra() {
    if (!options_.tls) {
        return true;
    }
    // The TLS listener is up once the plain one is: both come from one config.
    RawIrcClient tlsProbe;
    // A TCP connection is enough here: no client registers over TLS.
    if (!tlsProbe.connect(host(), tlsPort_, 2s)) {
        error_ = "the TLS listener is not up";
        return false;
    }
    return true;
}

std::string InspircdServer::certificatePem() const {
    return ReadFile(certificatePath());
}

// The base adds this text to error_ after a failed attempt, so it joins what the process printed
// with the log file named in the config.
std::string InspircdServer::logText() const {
    return IrcServer::logText() + ReadFile(dir_ + "/inspircd.log");
}

// Registers a client of its own and repeats LINKS about every 200 ms until the name turns up. The
// deadline is checked between rounds, so a round under way can run past it.
bool InspircdServer::waitForLink(const std::string& serverName, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    RawIrcClient c;
    if (!c.connect(host(), port_) || !c.registerAs("linkcheck" + RandomToken().substr(0, 4))) {
        return false;
    }
    while (Clock::now() < deadline) {
        c.sendLine("LINKS");
        bool found = false;
        while (auto line = c.readLine(2s)) {
            // 364 carries one server of the list and 365 ends it. The spaces around the name keep
            // "irc.a" from matching "irc.a.test".
            if (line->find(" 364 ") != std::string::npos &&
                line->find(" " + serverName + " ") != std::string::npos) {
                found = true;
            }
            if (line->find(" 365 ") != std::string::npos) {
                break;
            }
        }
        if (found) {
            c.sendLine("QUIT");
            return true;
        }
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

// Both statics are set up once, on the first call. A failed start is not tried again: later
// callers get the same server, not running, with its error_.
InspircdServer& InspircdServer::Shared() {
    static InspircdServer server;
    static bool started = server.start();
    (void)started;
    return server;
}

}  // namespace confab::test
