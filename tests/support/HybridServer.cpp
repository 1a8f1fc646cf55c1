/*
 * Supplies the ircd-hybrid steps that IrcServer::start() runs in order. prepare() comes first and,
 * under root, brings up the loopback resolver; writeConfig() then renders the whole configuration
 * for the port the base has put in port_, and commandLine() points the binary at it. spawn() takes
 * the resolver file's text from resolverConfig() and mounts it for the child alone.
 */
#include "tests/support/HybridServer.h"

#include <unistd.h>

#include <sstream>

namespace confab::test {

HybridServer::HybridServer(bool defaultFloodLimits)
    : IrcServer(ServerKind::Hybrid), defaultFloodLimits_(defaultFloodLimits) {}

HybridServer::~HybridServer() {
    // resolver_ is destroyed before the base destructor runs, so the base's own stop() would come
    // too late: the server has to end while its resolver still exists.
    stop();
}

// Without root nothing is started, because spawn() can give the child a resolver file of its own
// under root only.
bool HybridServer::prepare() {
    // hybrid looks up every client's host name and has no switch against it; without an
    // answer each registration would wait out its resolver (12 s).
    if (::geteuid() == 0 && !resolver_.start()) {
        error_ = "cannot answer ircd-hybrid's lookups on a loopback address";
        return false;
    }
    return true;
}

// An empty text tells spawn() to leave the system's resolver file in place.
std::string HybridServer::resolverConfig() const {
    return resolver_.running() ? "nameserver " + resolver_.address() + "\n" : std::string();
}

bool HybridServer::writeConfig() {
    // The package may be unpacked in a cache folder instead of installed, so the module path has
    // to be looked up in the same way as the binary's.
    const std::string modules = PackageFile("ircd-hybrid", "/usr/lib/ircd-hybrid/modules");
    std::ostringstream c;
    // With defaultFloodLimits_ set, recvq is 2560 bytes and the auth flags are "exceed_limit"
    // alone; otherwise recvq is 1 megabyte and the flags are "exceed_limit, can_flood".
    c << "serverinfo {\n"
      << "  name = \"irc.hybrid.test\";\n"
      << "  sid = \"0HY\";\n"
      << "  description = \"Confab test server\";\n"
      << "  network_name = \"ConfabTest\";\n"
      << "  network_description = \"Confab tests\";\n"
      << "  hub = no;\n"
      << "  default_max_clients = 10000;\n"
      << "  max_nick_length = 30;\n"
      << "  max_topic_length = 300;\n"
      << "};\n"
      << "admin { name = \"Confab tests\"; description = \"Confab tests\"; "
      << "email = \"<admin@confab.invalid>\"; };\n"
      << "class {\n"
      << "  name = \"users\";\n"
      << "  ping_time = 120 seconds;\n"
      << "  number_per_ip_local = 10000;\n"
      << "  number_per_ip_global = 10000;\n"
      << "  max_number = 10000;\n"
      << "  cidr_bitlen_ipv4 = 32;\n"
      << "  number_per_cidr = 10000;\n"
      << "  sendq = 10 megabytes;\n"
      << (defaultFloodLimits_ ? "  recvq = 2560 bytes;\n" : "  recvq = 1 megabyte;\n") << "};\n"
      << "listen { host = \"127.0.0.1\"; port = " << port_
      << "; };\n"
      // Many clients from one address, as fast as they like unless the limits are hybrid's.
      << "auth { user = \"*@*\"; class = \"users\"; flags = exceed_limit"
      << (defaultFloodLimits_ ? "" : ", can_flood") << "; };\n"
      << "channel {\n"
      << "  max_channels = 1000;\n"
      << "  default_join_flood_count = 1000;\n"
      << "  default_join_flood_time = 1 second;\n"
      << "  invite_client_count = 1000;\n"
      << "  invite_delay_channel = 0 seconds;\n"
      << "  knock_delay_channel = 0 seconds;\n"
      << "};\n"
      << "general {\n"
      << "  disable_auth = yes;\n"
      << "  throttle_count = 1000;\n"
      << "  throttle_time = 0 seconds;\n"
      << "  pace_wait = 0 seconds;\n"
      << "  pace_wait_simple = 0 seconds;\n"
      << "  anti_nick_flood = no;\n"
      << "  ping_cookie = no;\n"
      << "  default_floodcount = 1000;\n"
      << "  max_targets = 20;\n"
      << "  invisible_on_connect = no;\n"
      << "  caller_id_wait = 0 seconds;\n"
      // Quit messages of new users too (though not of one that quits in its first second).
      << "  anti_spam_exit_message_time = 0 seconds;\n"
      << "};\n"
      << "modules {\n"
      << "  path = \"" << modules << "\";\n"
      << "  path = \"" << modules << "/autoload\";\n"
      << "};\n"
      << "operator { name = \"" << kOperName << "\"; user = \"*@*\"; password = \"" << operPassword_
      << "\"; encrypted = no; class = \"users\"; flags = kill; };\n"
      << "log { use_logging = no; };\n"
      << "motd { mask = \"*\"; file = \"" << dir_ << "/motd.txt\"; };\n";
    return writeFile("motd.txt", "Confab test server\n") && writeFile("ircd.conf", c.str());
}

// -foreground keeps the server in the process that spawn() forked, and stop(), kill() and
// ListenerOn() rely on that pid. The state files all lie in dir_, so servers running side by side
// do not share bans or logs.
std::vector<std::string> HybridServer::commandLine() const {
    return {PackageFile("ircd-hybrid", "/usr/sbin/ircd-hybrid"),
            "-foreground",
            "-configfile",
            dir_ + "/ircd.conf",
            "-pidfile",
            dir_ + "/ircd.pid",
            "-logfile",
            dir_ + "/ircd.log",
            "-klinefile",
            dir_ + "/kline.db",
            "-dlinefile",
            dir_ + "/dline.db",
            "-xlinefile",
            dir_ + "/xline.db",
            "-resvfile",
            dir_ + "/resv.db"};
}

}  // namespace confab::test
