#include "host/ModuleRegistration.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "platform/registry/Registry.h"

#ifndef CONFAB_HOST_REGSVR
#define CONFAB_HOST_REGSVR ""
#endif
#ifndef CONFAB_HOST_MODULES
#define CONFAB_HOST_MODULES ""
#endif

namespace host {

namespace {
constexpr int kToolTimeoutMs = 30000;
}

std::vector<BuiltModule> ModuleRegistration::BuiltModules() {
    // "PROGID=PATH;PROGID=PATH", from the build.
    std::vector<BuiltModule> modules;
    std::string all = CONFAB_HOST_MODULES;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(';', start);
        std::string item = all.substr(start, end == std::string::npos ? end : end - start);
        if (auto eq = item.find('='); eq != std::string::npos) {
            modules.push_back({item.substr(0, eq), item.substr(eq + 1)});
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return modules;
}

std::string ModuleRegistration::ToolPath() {
    return CONFAB_HOST_REGSVR;
}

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
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return std::nullopt;
    }
    return guid;
}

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
        bool finished = tool.waitForFinished(kToolTimeoutMs);
        std::string said = QString::fromLocal8Bit(tool.readAll()).trimmed().toStdString();
        if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            if (!finished) {
                tool.kill();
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
