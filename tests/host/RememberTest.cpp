// What confab-host remembers between runs: the size of its window and the server it was
// last started for, used when nothing names another.
#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"
#include "tests/host/HostProcess.h"

namespace {

using hosttest::HostProcess;
using hosttest::TempFolder;

class RememberTest : public testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::EnsureCoreApplication(); }
    std::string SettingsFile() const {
        return (folder.path() / "config" / "confab" / "confab-host.conf").string();
    }
    QJsonObject HostState(const QProcessEnvironment& env) {
        HostProcess h(env, hosttest::HostBinary(), {"--script", "-"});
        QJsonObject state = h.Dump()["host"].toObject();
        EXPECT_EQ(h.Finish().code, 0) << h.Errors();
        return state;
    }
    TempFolder folder;
};

TEST_F(RememberTest, AnInteractiveRunLeavesItsSizeForTheNextAndItsServerOnlyOnceLoggedIn) {
    // The server of an earlier run that logged in.
    {
        QSettings earlier(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        earlier.setValue("server/last", "127.0.0.1:2");
        earlier.sync();
    }
    // A person's run on a server nobody logs in to: the nickname dialog waits for them; the
    // run is ended from outside.
    QProcess run;
    run.setProcessEnvironment(hosttest::HostEnvironment(folder));
    run.start(QString::fromStdString(hosttest::HostBinary()), {"--server", "127.0.0.1:1"});
    ASSERT_TRUE(run.waitForStarted());
    // Once the host registered its modules, it has made its window and its signal handling.
    registry::Registry reg(folder.path() / "registry.db");
    QElapsedTimer clock;
    clock.start();
    while (!reg.GetString("CONFAB.ConfabCtrl.1\\CLSID", "") && clock.elapsed() < 30000) {
        ASSERT_FALSE(run.waitForFinished(50)) << run.readAllStandardError().toStdString();
    }
    ::kill(static_cast<pid_t>(run.processId()), SIGTERM);
    ASSERT_TRUE(run.waitForFinished(30000)) << "a TERM does not end the host";
    EXPECT_EQ(run.exitCode(), 130) << run.readAllStandardError().toStdString();

    QSettings saved(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
    EXPECT_EQ(saved.value("server/last").toString(), "127.0.0.1:2");
    EXPECT_GT(saved.value("window/width").toInt(), 0);

    // The next run, given no server, takes the remembered one, and the remembered size.
    saved.setValue("window/width", 1111);
    saved.setValue("window/height", 777);
    saved.sync();
    QProcessEnvironment env = hosttest::HostEnvironment(folder);
    QJsonObject state = HostState(env);
    EXPECT_EQ(state["server"].toString(), "127.0.0.1:2");
    EXPECT_EQ(state["window"].toObject()["width"].toInt(), 1111);
    EXPECT_EQ(state["window"].toObject()["height"].toInt(), 777);

    // The control's own setting comes before the remembered one.
    env.insert("CONFAB_SERVER", "127.0.0.1:3");
    EXPECT_EQ(HostState(env)["server"].toString(), "127.0.0.1:3");
}

}  // namespace
