/*
 * Runs ngIRCd from a private folder: the binary is copied in once, then each start attempt writes
 * a fresh configuration there for the port just chosen. The base class drives the order, and its
 * dir_, port_ and operPassword_ must be set before these overrides use them.
 */
#include "tests/support/NgircdServer.h"

#include <filesystem>
#include <sstream>

namespace confab::test {

NgircdServer::NgircdServer(bool defaultFloodLimits)
    : IrcServer(ServerKind::Ngircd), defaultFloodLimits_(defaultFloodLimits) {}

// Stops here, while the object is still whole: in the base destructor, virtual calls no longer
// reach these overrides.
NgircdServer::~NgircdServer() {
    stop();
}

bool NgircdServer::prepare() {
    // Its own copy in the folder: the unpacked one may sit where nobody cannot reach it
    // (root's cache).
    std::error_code ec;
    // A copy left by an earlier start is replaced, and failure lands in ec instead of being
    // thrown.
    std::filesystem::copy_file(PackageFile("ngircd", "/usr/sbin/ngircd"), dir_ + "/ngircd",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error_ = "ngircd is missing (bash scripts/setup.sh unpacks it): " + ec.message();
        return false;
    }
    return true;
}

bool NgircdServer::writeConfig() {
    std::error_code ec;
    // Nothing is put in this folder; naming it as IncludeDir keeps the machine's own ngIRCd
    // snippets out.
    std::filesystem::create_directories(dir_ + "/conf.d", ec);
    std::ostringstream c;
    c << "[Global]\n"
      << "Name = irc.ngircd.test\n"
      << "Info = Confab test server\n"
      << "AdminInfo1 = Confab tests\n"
      << "AdminInfo2 = Confab tests\n"
      << "AdminEMail = admin@confab.invalid\n"
      << "Listen = 127.0.0.1\n"
      << "Ports = " << port_ << "\n"
      << "MotdPhrase = Confab test server\n"
      << "PidFile = " << dir_ << "/ngircd.pid\n"
      << "HelpFile = " << dir_ << "/help.txt\n"
      << "[Limits]\n"
      << "MaxConnections = 0\n"
      << "MaxConnectionsIP = 0\n"
      << "MaxJoins = 0\n"
      << "MaxNickLength = 30\n"
      // No penalty time: the component's own pacing is what the tests see.
      << (defaultFloodLimits_ ? "" : "MaxPenaltyTime = 0\n") << "PingTimeout = 120\n"
      << "PongTimeout = 20\n"
      << "[Options]\n"
      << "DNS = no\n"
      << "Ident = no\n"
      << "PAM = no\n"
      << "IncludeDir = " << dir_ << "/conf.d\n"
      << "[Operator]\n"
      << "Name = " << kOperName << "\n"
      << "Password = " << operPassword_ << "\n";
    // If the help file fails, the configuration is not written.
    return writeFile("help.txt", "- Confab test server\n") && writeFile("ngircd.conf", c.str());
}

// Without --nodaemon the server would fork away from the pid the base class signals; --passive
// keeps it from connecting to other servers.
std::vector<std::string> NgircdServer::commandLine() const {
    return {dir_ + "/ngircd", "--nodaemon", "--passive", "--config", dir_ + "/ngircd.conf"};
}

}  // namespace confab::test
