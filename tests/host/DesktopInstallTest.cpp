// scripts/install-desktop.sh as a user runs it: the entry and icon land in the user's data
// folder, the entry is valid and starts this checkout's run.sh, and --uninstall takes them out.
// The checkout is copied to a folder whose name needs quoting, as a user's may.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/HostProcess.h"

namespace {

namespace fs = std::filesystem;
using hosttest::TempFolder;

struct Ran {
    int code = -1;
    std::string out;
};

// Points XDG_DATA_HOME into the test's folder, so the script does not touch the menu of whoever
// runs the test.
Ran RunProgram(const std::string& program, const QStringList& args, const fs::path& data) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    p.setProcessEnvironment(env);
    // Both streams go into one text, so a failed expectation can show everything the script said.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(program), args);
    p.waitForFinished(60000);
    // A crash gives -1, which no normal exit on this platform returns.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

// A file that cannot be opened gives an empty string, so a later search in it fails instead of
// throwing.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DesktopInstall, TheEntryAndIconGoIntoTheUsersMenuAndOutAgain) {
    hosttest::EnsureCoreApplication();
    TempFolder folder;
    // The run script lies in scripts/, so two steps up from it is the root of the checkout.
    const fs::path source = fs::path(hosttest::RunScript()).parent_path().parent_path();
    // A space, a dollar sign and double quotes: unquoted, the path would be split, expanded or cut
    // short.
    const fs::path checkout = folder.path() / "my $HOME \"chat\"";
    for (const char* part :
         {"scripts/install-desktop.sh", "scripts/run.sh", "host/confab-host.desktop",
          "host/icons/confab-host.png", "host/icons/confab-host.svg"}) {
        // copy_file does not make folders, so each part's folder has to exist first.
        fs::create_directories((checkout / part).parent_path());
        fs::copy_file(source / part, checkout / part);
    }
    const fs::path data = folder.path() / "data";
    Ran ran = RunProgram(
        "bash", {QString::fromStdString((checkout / "scripts/install-desktop.sh").string())}, data);
    ASSERT_EQ(ran.code, 0) << ran.out;

    const fs::path entry = data / "applications" / "confab-host.desktop";
    ASSERT_TRUE(fs::exists(entry)) << ran.out;
    EXPECT_TRUE(fs::exists(data / "icons/hicolor/128x128/apps/confab-host.png"));
    EXPECT_TRUE(fs::exists(data / "icons/hicolor/scalable/apps/confab-host.svg"));
    const std::string text = Read(entry);
    EXPECT_NE(text.find("Name=Confab\n"), std::string::npos);
    EXPECT_NE(text.find("Icon=confab-host\n"), std::string::npos);
    // The checkout's path as one quoted argument: " ` $ \ escaped, backslashes doubled.
    const std::string quoted = (checkout / "scripts/run.sh").string();
    // With the folder above, my $HOME "chat" becomes my \\$HOME \\"chat\\": two backslashes go
    // before each dollar sign and each double quote.
    std::string escaped;
    for (char c : quoted) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            escaped += "\\\\";
        }
        escaped += c;
    }
    EXPECT_NE(text.find("Exec=env CONFAB_RUN_NO_BUILD=1 bash \"" + escaped + "\"\n"),
              std::string::npos)
        << text;
    // The validator is optional, so a machine without it skips this check and still runs the rest.
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validate.isEmpty()) {
        Ran valid =
            RunProgram(validate.toStdString(), {QString::fromStdString(entry.string())}, data);
        EXPECT_EQ(valid.code, 0) << valid.out;
        // A remark that does not change the exit code counts as a failure too.
        EXPECT_EQ(valid.out, "");
    }

    // Again (after a move, say): the same one entry, rewritten.
    ASSERT_EQ(
        RunProgram("bash",
                   {QString::fromStdString((checkout / "scripts/install-desktop.sh").string())},
                   data)
            .code,
        0);
    // Compared as a whole: a second run that appended to the entry would make the text differ.
    EXPECT_EQ(Read(entry), text);

    ran = RunProgram(
        "bash",
        {QString::fromStdString((checkout / "scripts/install-desktop.sh").string()), "--uninstall"},
        data);
    ASSERT_EQ(ran.code, 0) << ran.out;
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(data / "icons/hicolor/128x128/apps/confab-host.png"));
    EXPECT_FALSE(fs::exists(data / "icons/hicolor/scalable/apps/confab-host.svg"));
}

}  // namespace
