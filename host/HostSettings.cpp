/*
 * Keeps the host's window size and last server in an INI file and works out which server the
 * control should be given. Load takes over the values that pass its checks and leaves the defaults
 * elsewhere, and Save writes back what is set. ServerForControl touches no file: its caller passes
 * in what ControlHasServer found.
 */
#include "host/HostSettings.h"

#include <QSettings>
#include <QString>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "control/ServerSetting.h"

namespace host {

namespace {
QString PathOf(const std::filesystem::path& file) {
    return QString::fromStdString(file.string());
}
}  // namespace

std::filesystem::path HostSettings::DefaultFile() {
    return ConfabConfigFile().parent_path() / "confab-host.conf";
}

HostSettings HostSettings::Load(const std::filesystem::path& file) {
    HostSettings s;
    QSettings ini(PathOf(file), QSettings::IniFormat);
    bool okW = false;
    bool okH = false;
    int w = ini.value("window/width").toInt(&okW);
    int h = ini.value("window/height").toInt(&okH);
    // Both sides must pass or neither is taken: 800 x 200 leaves width and height at 0, because
    // 200 is below kMinHeight.
    if (okW && okH && w >= kMinWidth && h >= kMinHeight && w <= kMaxSide && h <= kMaxSide) {
        s.width = w;
        s.height = h;
    }
    // The same rule as the control's own server setting.
    std::string last = ini.value("server/last").toString().toStdString();
    // The value is judged as a line of the control's configuration, so a line break in it could
    // smuggle in a second line; such a value is refused.
    if (auto server = ServerFromConfig("server = " + last);
        server && last.find_first_of("\r\n") == std::string::npos) {
        s.lastServer = *server;
    }
    return s;
}

bool HostSettings::Save(const std::filesystem::path& file) const {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    QSettings ini(PathOf(file), QSettings::IniFormat);
    // An unset size or server leaves its key alone, so a value saved earlier stays in the file.
    if (width > 0 && height > 0) {
        ini.setValue("window/width", width);
        ini.setValue("window/height", height);
    }
    if (!lastServer.empty()) {
        ini.setValue("server/last", QString::fromStdString(lastServer));
    }
    // Writes now, so that the status below covers the writing itself; a directory that could not
    // be created shows up here too.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool HostSettings::ControlHasServer() {
    const char* env = std::getenv("CONFAB_SERVER");
    // An empty variable counts as unset, and the file decides.
    if (env != nullptr && env[0] != '\0') {
        return true;
    }
    std::ifstream file(ConfabConfigFile());
    std::stringstream text;
    text << file.rdbuf();
    return file && ServerFromConfig(text.str()).has_value();
}

std::optional<std::string> HostSettings::ServerForControl(const std::optional<std::string>& given,
                                                          bool controlHasServer) const {
    if (given) {
        return given;
    }
    if (!controlHasServer && !lastServer.empty()) {
        return lastServer;
    }
    return std::nullopt;
}

std::chrono::milliseconds HostSettings::ReconnectSecond() {
    const char* env = std::getenv("CONFAB_RECONNECT_SECOND_MS");
    if (env != nullptr) {
        char* end = nullptr;
        const long ms = std::strtol(env, &end, 10);
        // The whole text must be a number in range: "50" gives 50 ms, while "50ms", "0" and "2000"
        // fall through to one second.
        if (end != env && *end == '\0' && ms >= 1 && ms <= 1000) {
            return std::chrono::milliseconds(ms);
        }
    }
    return std::chrono::seconds(1);
}

}  // namespace host
