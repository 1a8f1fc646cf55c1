// confab-host run as a user would run it, in script mode: its own registry and settings
// in a temporary folder, Qt's offscreen platform, script lines written to its standard
// input and its answers read from its standard output. Every wait has a timeout.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

// A folder of its own for one test (registry, settings, scripts), removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    // Writes a file (UTF-8 text) into the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

// The environment a host runs in: the folder's registry, settings ("config") and data
// ("data", where the chat logs go), offscreen.
QProcessEnvironment HostEnvironment(const TempFolder& folder);

struct Finished {
    int code = -1;
    std::string out;
    std::string err;
    bool timedOut = false;
};

// Runs confab-host with these arguments to its end.
Finished RunHost(const TempFolder& folder, const std::vector<std::string>& args,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60));

class HostProcess {
public:
    // Starts confab-host --script - against the server ("127.0.0.1:port").
    HostProcess(const TempFolder& folder, const std::string& server,
                const std::vector<std::string>& more = {});
    // Starts any program that ends in confab-host --script - (scripts/run.sh).
    HostProcess(const QProcessEnvironment& env, const std::string& program,
                const std::vector<std::string>& args);
    ~HostProcess();

    // Runs script lines (UTF-8) and waits until they have all run: true, or false with
    // what the host said on its error output (it stops at the first failed line).
    bool Run(const std::vector<std::string>& lines,
             std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The host's view state now.
    QJsonObject Dump();
    // Closes the script and waits for the host to end.
    Finished Finish(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Ends the host at once, as a crash or kill -9 would.
    void Kill();

    const std::string& Errors() const { return m_err; }
    // Lines the host printed other than the markers and dumps.
    const std::vector<std::string>& Output() const { return m_out; }

private:
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Collect();

    QProcess m_process;
    std::string m_buffer;
    std::string m_err;
    std::vector<std::string> m_out;
    int m_marker = 0;
};

// A core application for the tests that run the host as a program.
void EnsureCoreApplication();

// Reading a dump: a value's text (UTF-8), and the room of that name (empty: none).
std::string S(const QJsonValue& v);
QJsonObject RoomNamed(const QJsonObject& dump, const std::string& name);

// The path of the built confab-host and of scripts/run.sh.
std::string HostBinary();
std::string RunScript();
std::string BuildDir();

}  // namespace hosttest
