/*
 * Checks the modules on the build's list against the registry and runs the registration tool for
 * those that are not usable yet. EnsureRegistered drives it: BuiltModules supplies the ProgIDs and
 * paths, RegisteredClass decides whether a module can be skipped, and ToolPath names the program
 * to run. The first failure ends the loop, and modules registered before it stay registered.
 */
#include "host/ModuleRegistration.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>

#include "platform/registry/Registry.h"

namespace host {

namespace {
constexpr int kToolTimeoutMs = 30000;

// The values of the build's module list (CONFAB_HOST_MODULE_FILE) under a key: lines
// "tool=PATH" and "module=PROGID=PATH". No list, no values.
std::vector<std::string> ModuleListValues(const std::string& key) {
    std::vector<std::string> values;
    std::ifstream list(CONFAB_HOST_MODULE_FILE);
    // The "=" belongs to the prefix, so a key does not match a longer one that begins with it.
    const std::string prefix = key + "=";
    for (std::string line; std::getline(list, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            values.push_back(line.substr(prefix.size()));
        }
    }
    return values;
}
}  // namespace

std::vector<BuiltModule> ModuleRegistration::BuiltModules() {
    std::vector<BuiltModule> modules;
    for (const std::string& item : ModuleListValues("module")) {
        // Splits at the first "=", so a path may contain more: "Demo.Chat=/lib/a=b.so" gives
        // "Demo.Chat" and "/lib/a=b.so". An item without one is skipped.
        if (auto eq = item.find('='); eq != std::string::npos) {
            modules.push_back({item.substr(0, eq), item.substr(eq + 1)});
        }
    }
    return modules;
}

std::string ModuleRegistration::ToolPath() {
    const std::vector<std::string> tools = ModuleListValues("tool");
    return tools.empty() ? std::string() : tools.front();
}

// Follows the ProgID to its CLSID and on to the module file. A gap anywhere on the way counts as
// not registered, so a stale entry whose file has gone is registered anew.
std::optional<automation::Guid> ModuleRegistration::RegisteredClass(const std::string& progId) {
    const auto reg = registry::Registry::Shared();
    auto clsid = reg->GetString(progId + "\\CLSID", "");
    if (!clsid) {
        return std::nullopt;
    }
    auto guid = automation::Guid::Parse(*clsid);
    if (!guid) {
        return std::nullopt;
    }
    auto file = reg->GetString("CLSID\\" + guid->ToString() + "\\InprocServer32", "");
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return std::nullopt;
    }
    return guid;
}

// Needs a valid error pointer, since each failure writes through it. An empty module list
// succeeds.
bool ModuleRegistration::EnsureRegistered(std::string* error) {
    for (const BuiltModule& m : BuiltModules()) {
        try {
            if (RegisteredClass(m.progId)) {
                continue;
            }
        } catch (const std::exception& e) {
            *error = e.what();
            return false;
        }
        if (ToolPath().empty()) {
            *error = m.progId + " is not registered, and this build has no registration tool";
            return false;
        }
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QString::fromStdString(ToolPath()), {QString::fromStdString(m.path)});
        // Blocks the caller for up to 30 seconds per module. False also when the tool could not be
        // started.
        bool finished = tool.waitForFinished(kToolTimeoutMs);
        std::string said = QString::fromLocal8Bit(tool.readAll()).trimmed().toStdString();
        // The exit code means something only after a normal exit, so a crash is tested for first.
        if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            if (!finished) {
                tool.kill();
                // Waits for the killed process to end before its QProcess goes out of scope.
                tool.waitForFinished();
            }
            *error = "cannot register " + m.path + ": " +
                     (said.empty() ? tool.errorString().toStdString() : said);
            return false;
        }
    }
    return true;
}

}  // namespace host
