// Scripts that cannot run or that fail on the way: a clear message naming the line, and a
// non-zero exit. Nothing here needs a server: the control never logs in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "tests/host/HostProcess.h"

namespace {

using hosttest::Finished;
using hosttest::RunHost;
using hosttest::TempFolder;

// gtest builds a new fixture for each test, so the folder is new as well. Several Run calls inside
// one test share it and write the same script.txt.
class BadScriptTest : public testing::Test {
protected:
    // One application object serves the whole suite, as Qt allows a single QCoreApplication in a
    // process.
    static void SetUpTestSuite() { hosttest::EnsureCoreApplication(); }
    // Hands the host a script file and waits for its end, so the exit code and both output streams
    // can be checked together. A file is checked as a whole before its first command runs, unlike
    // a script on standard input.
    Finished Run(const std::string& script) {
        std::string file = folder.Write("script.txt", script);
        // No server listens on port 1; nothing here logs in.
        return RunHost(folder, {"--script", file, "--server", "127.0.0.1:1"});
    }
    TempFolder folder;
};

// In this table exit code 2 stands for a script refused before it runs, and 1 for one that started
// and then failed.
TEST_F(BadScriptTest, EachFailureNamesItsLineAndEndsNonZero) {
    struct Case {
        const char* name;
        const char* script;
        int code;
        // Looked for as a part of standard error. Several texts stop in the middle of a list, so
        // the control can gain methods or events without breaking the case.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"an unknown command", "echo first\n\nfrobnicate now\n", 2,
         "script:3: unknown command \"frobnicate\""},
        {"a method the control does not have", "# comment\ncall LogInNow\n", 2,
         "script:2: the control has no method LogInNow (it has Login, JoinChannel"},
        {"a property that is a method", "set Login 1\n", 2,
         "script:1: the control has no property Login (it has UserName)"},
        {"too few arguments", "call ListChannels \"Name\"\n", 2,
         "script:1: ListChannels takes 2 arguments (szItemName, szKey), not 1"},
        {"an event the control does not fire", "wait OnLogin 4\n", 2,
         "script:1: the control has no event OnLogin (it has OnTabSelChanged, OnConnectionState"},
        {"a quote left open", "echo ok\necho \"half\n", 2, "script:2: a quoted text is not closed"},
        {"a wait that times out", "echo waiting\nwait OnConnectionState 4 timeout 1\n", 1,
         "script:2: timed out after 1 s; OnConnectionState fired never"},
        {"a wait on a list shows what it held", "timeout 0\nwait users \"nobody\"\n", 1,
         "script:2: timed out after 0 s; users holds:\n(empty)"},
        {"a dialog nobody answers", "call Login\n", 1,
         "script:1: dialog 120 was shown with no answer queued for it; cancelled"},
        {"an answer no dialog used", "dialog 190 type 191 \"pw\" ok\necho done\n", 1,
         "script:1: the dialog answer queued here was never used"},
        {"a click on a list that is not shown", "click users 0\n", 1,
         "script:1: the list users is not shown (select its tab first)"},
        {"a disabled button", "button \"나가기\"\n", 1, "script:1: button \"나가기\" is disabled"},
    };
    for (const Case& c : cases) {
        // The rows share the same expectations, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        Finished f = Run(c.script);
        // Checked apart from the code, so a host that hung is not taken for one that ended by
        // itself with a failure.
        EXPECT_FALSE(f.timedOut);
        EXPECT_EQ(f.code, c.code) << f.err;
        EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    }
}

// A long run that drives the host line by line wants every failure said, not the end.
TEST_F(BadScriptTest, AfterOnfailContinueEachFailureIsSaidAndTheScriptGoesOn) {
    Finished f =
        Run("onfail continue\n"
            "tab \"없는방\"\n"
            "call Login\n"
            "wait status \"never\" timeout 0\n"
            "echo still here\n"
            "onfail stop\n"
            "button \"나가기\"\n"
            "echo not any more\n");
    EXPECT_FALSE(f.timedOut);
    EXPECT_EQ(f.code, 1) << f.err;
    for (const char* said : {"script:2: no such tab; the tabs are",
                             "script:3: dialog 120 was shown with no answer queued for it",
                             "script:4: timed out after 0 s; the status line says",
                             "script:7: button \"나가기\" is disabled"}) {
        EXPECT_NE(f.err.find(said), std::string::npos) << said << "\n" << f.err;
    }
    EXPECT_NE(f.out.find("still here"), std::string::npos) << f.out;
    EXPECT_EQ(f.out.find("not any more"), std::string::npos) << f.out;

    // Failures said on the way still make the exit status of a script that ran to its end.
    f = Run("onfail continue\ntab \"없는방\"\necho end\n");
    EXPECT_EQ(f.code, 1) << f.err;
    EXPECT_NE(f.out.find("end"), std::string::npos) << f.out;
    // The same setting without a failure still ends with 0, so the 1 above comes from the failed
    // tab and not from "onfail continue".
    EXPECT_EQ(Run("onfail continue\necho end\n").code, 0);
}

// An answer queued for a dialog that did not come would meet the next dialog instead.
TEST_F(BadScriptTest, ForgetDropsAnswersNotUsedSoTheNextDialogGetsItsOwn) {
    // Two answers that the login below does not ask for.
    const std::string leftOver = "dialog 190 type 191 \"pw\" ok\nmenu 410\n";
    const std::string login = "dialog 120 cancel\ncall Login\necho done\n";
    Finished f = Run(leftOver + "forget\n" + login);
    EXPECT_EQ(f.code, 0) << f.err;
    EXPECT_NE(f.out.find("done"), std::string::npos) << f.out;

    f = Run(leftOver + login);
    EXPECT_EQ(f.code, 1);
    EXPECT_NE(f.err.find("script:4: dialog 120 was shown with no answer queued"), std::string::npos)
        << f.err;
}

TEST_F(BadScriptTest, AScriptThatIsNotOneRunsNothing) {
    // The first line would print; the bad third line stops the script before it starts.
    Finished f = Run("echo started\necho more\nwait\n");
    EXPECT_EQ(f.code, 2);
    // The exit code and the message would look the same had the first two lines run; the absent
    // output shows they did not.
    EXPECT_EQ(f.out.find("started"), std::string::npos) << f.out;
    EXPECT_NE(f.err.find("script:3: wait: missing what to wait for"), std::string::npos) << f.err;
}

TEST_F(BadScriptTest, AGoodScriptEndsWithZero) {
    Finished f = Run("echo one\nset UserName \"kim\"\nget UserName\ndump\n");
    EXPECT_EQ(f.code, 0) << f.err;
    // One search for all three outputs also checks that they follow each other directly: set
    // prints nothing between the echo and the get, and the dump starts with its brace.
    EXPECT_NE(f.out.find("one\nUserName = kim\n{"), std::string::npos) << f.out;
}

// Standard input is run line by line as it is read, so the line before the bad one does take
// effect here.
TEST_F(BadScriptTest, StandardInputStopsAtItsFirstBadLine) {
    QProcess p;
    p.setProcessEnvironment(hosttest::HostEnvironment(folder));
    p.start(QString::fromStdString(hosttest::HostBinary()),
            {"--script", "-", "--server", "127.0.0.1:1"});
    ASSERT_TRUE(p.waitForStarted());
    p.write("echo fine\nnonsense here\necho never\n");
    // Ends the input, so a host that wrongly went on would reach the end of the script instead of
    // waiting for more.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    std::string out = p.readAllStandardOutput().toStdString();
    std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(out.find("fine"), std::string::npos);
    // The third line was already written to the host, so its absence shows that the host stopped
    // and was not just waiting for input.
    EXPECT_EQ(out.find("never"), std::string::npos);
    EXPECT_NE(err.find("script:2: unknown command \"nonsense\""), std::string::npos) << err;
}

}  // namespace
