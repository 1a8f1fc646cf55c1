/*
 * Drives a host program as a child process and turns its text streams into results a test can
 * check. The environment points it at a temporary folder, so the folder must outlive the process.
 * Script lines go to standard input, and an echoed marker shows how far the host has got. Run,
 * Dump and Finish all draw on one output buffer, so a line taken by one is gone for the next.
 */
#include "tests/host/HostProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdlib>
#include <fstream>

namespace hosttest {

namespace {
using std::chrono::milliseconds;
}

std::string HostBinary() {
    return CONFAB_HOST_BINARY;
}
std::string RunScript() {
    return CONFAB_RUN_SCRIPT;
}
std::string BuildDir() {
    return CONFAB_BUILD_DIR;
}

void EnsureCoreApplication() {
    // QCoreApplication keeps references to argc and argv, so they are static and outlive this
    // call.
    static int argc = 1;
    static char name[] = "host_script_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
    }
}

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X's in place, so the pattern is a mutable string. If it fails,
    // m_path stays empty and the destructor has nothing to remove.
    std::string pattern = (std::filesystem::temp_directory_path() / "confab-host-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

TempFolder::~TempFolder() {
    // The variable keeps the folder by merely being set, even to an empty value.
    if (!m_path.empty() && std::getenv("CONFAB_KEEP_HOST_DIR") == nullptr) {
        // With an error code remove_all reports failure without throwing filesystem errors, which
        // must not escape a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
    std::filesystem::path file = m_path / name;
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

QProcessEnvironment HostEnvironment(const TempFolder& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CONFAB_REGISTRY", QString::fromStdString((folder.path() / "registry.db").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder.path() / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((folder.path() / "data").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The rest of the caller's environment is inherited, so a server set in the developer's shell
    // would otherwise reach the host.
    env.remove("CONFAB_SERVER");
    return env;
}

Finished RunHost(const TempFolder& folder, const std::vector<std::string>& args,
                 milliseconds timeout) {
    QProcess p;
    p.setProcessEnvironment(HostEnvironment(folder));
    QStringList list;
    for (const auto& a : args) {
        list << QString::fromStdString(a);
    }
    p.start(QString::fromStdString(HostBinary()), list);
    // The host sees end of input at once and cannot sit waiting for a script.
    p.closeWriteChannel();
    Finished f;
    if (!p.waitForFinished(static_cast<int>(timeout.count()))) {
        f.timedOut = true;
        p.kill();
        p.waitForFinished();
    }
    // A crash or a kill gives -1, so the code of a timed-out run that was killed is not mistaken
    // for a real exit code.
    f.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    f.out = p.readAllStandardOutput().toStdString();
    f.err = p.readAllStandardError().toStdString();
    return f;
}

HostProcess::HostProcess(const TempFolder& folder, const std::string& server,
                         const std::vector<std::string>& more) {
    m_process.setProcessEnvironment(HostEnvironment(folder));
    QStringList args = {"--script", "-", "--server", QString::fromStdString(server)};
    for (const auto& a : more) {
        args << QString::fromStdString(a);
    }
    m_process.start(QString::fromStdString(HostBinary()), args);
    m_process.waitForStarted();
}

HostProcess::HostProcess(const QProcessEnvironment& env, const std::string& program,
                         const std::vector<std::string>& args) {
    m_process.setProcessEnvironment(env);
    QStringList list;
    for (const auto& a : args) {
        list << QString::fromStdString(a);
    }
    m_process.start(QString::fromStdString(program), list);
    m_process.waitForStarted();
}

HostProcess::~HostProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        Finish(std::chrono::seconds(10));
    }
}

void HostProcess::Collect() {
    m_buffer += m_process.readAllStandardOutput().toStdString();
    m_err += m_process.readAllStandardError().toStdString();
}

// Returns one line without its newline, or nothing once the time is up or the process has ended.
// Buffered lines are handed out before either check, so output left by an ended host can still be
// read. A last piece without a newline stays in m_buffer for Finish.
std::optional<std::string> HostProcess::ReadLine(milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        Collect();
        if (auto end = m_buffer.find('\n'); end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        if (m_process.state() == QProcess::NotRunning || clock.elapsed() > timeout.count()) {
            return std::nullopt;
        }
        // Waiting in slices of 50 ms lets the loop notice an exit or the deadline; the wait also
        // sends pending input, as no event loop is running.
        m_process.waitForReadyRead(50);
    }
}

bool HostProcess::Run(const std::vector<std::string>& lines, milliseconds timeout) {
    // The number is shared with Dump and never reused, so a late "--- done 1 ---" from a Run that
    // timed out cannot end the next one; it lands in m_out.
    const std::string marker = "--- done " + std::to_string(++m_marker) + " ---";
    std::string text;
    for (const auto& l : lines) {
        text += l + "\n";
    }
    text += "echo " + marker + "\n";
    m_process.write(text.data(), static_cast<qint64>(text.size()));
    QElapsedTimer clock;
    clock.start();
    // The timeout covers the whole batch: with 60 s allowed and 12 s gone, the next line gets 48
    // s.
    while (auto line = ReadLine(timeout - milliseconds(clock.elapsed()))) {
        if (*line == marker) {
            return true;
        }
        m_out.push_back(*line);
    }
    // Picks up error text that has arrived since the last read, so that Errors() can explain the
    // failure.
    Collect();
    return false;
}

QJsonObject HostProcess::Dump() {
    const std::string before = "--- dump " + std::to_string(++m_marker) + " ---";
    std::string text = "echo " + before + "\ndump\n";
    m_process.write(text.data(), static_cast<qint64>(text.size()));
    bool seen = false;
    // Here the 30 s start afresh for each line. A brace line counts only after the marker, so
    // earlier output that looks like JSON goes to m_out.
    while (auto line = ReadLine(std::chrono::seconds(30))) {
        if (*line == before) {
            seen = true;
        } else if (seen && !line->empty() && (*line)[0] == '{') {
            return QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object();
        } else {
            m_out.push_back(*line);
        }
    }
    return {};
}

void HostProcess::Kill() {
    m_process.kill();
    // Once the end is noticed, the state is NotRunning and the destructor does not call Finish
    // again.
    m_process.waitForFinished();
}

Finished HostProcess::Finish(milliseconds timeout) {
    // End of input is what tells the host that the script is over.
    m_process.closeWriteChannel();
    Finished f;
    if (!m_process.waitForFinished(static_cast<int>(timeout.count()))) {
        f.timedOut = true;
        m_process.kill();
        m_process.waitForFinished();
    }
    Collect();
    f.code = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    // Holds just the output that Run and Dump have not consumed; lines they set aside are in
    // Output().
    f.out = m_buffer;
    f.err = m_err;
    return f;
}

std::string S(const QJsonValue& v) {
    return v.toString().toStdString();
}

QJsonObject RoomNamed(const QJsonObject& dump, const std::string& name) {
    // The first match wins. A dump without "rooms" gives an empty array and so an empty object.
    for (const QJsonValue& r : dump["rooms"].toArray()) {
        if (S(r.toObject()["name"]) == name) {
            return r.toObject();
        }
    }
    return {};
}

}  // namespace hosttest
