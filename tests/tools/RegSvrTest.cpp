// confab-regsvr: what it does to the registry, what it says and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 means no exit code was obtained: popen failed, or the shell it started did not
// exit normally. Exit codes lie between 0 and 255, so no expected status can match it by accident.
struct ToolRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

class RegSvrTest : public confab::test::TempRegistryTest {
protected:
    // Runs the tool with these arguments, each quoted for the shell.
    static ToolRun Tool(const std::vector<std::string>& args) {
        // Single quotes keep the shell from changing spaces, dollar signs and backslashes, so the
        // arguments themselves must not contain a single quote.
        std::string command = std::string("'") + REGSVR_PATH + "'";
        for (const std::string& a : args) {
            command += " '" + a + "'";
        }
        // popen in "r" mode hands over standard output alone. Joining standard error to it lets
        // one string serve for messages on either stream.
        command += " 2>&1";
        ToolRun r;
        // The child inherits CONFAB_REGISTRY, which the base fixture has pointed at the temporary
        // file, so the tool works on the registry that Dump and KeyExists read.
        FILE* p = popen(command.c_str(), "r");
        if (p == nullptr) {
            return r;
        }
        char buf[512];
        // Reading to the end before pclose lets the tool finish writing. Longer lines come in
        // pieces of up to 511 characters and are joined again here.
        while (std::fgets(buf, sizeof buf, p) != nullptr) {
            r.output += buf;
        }
        const int w = pclose(p);
        // pclose returns a wait status, not an exit code: on Linux an exit code of 2 arrives as
        // 512, so the macros have to take it apart.
        r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
        return r;
    }
    static std::string Canonical(const char* path) { return fs::weakly_canonical(path).string(); }
};

const std::string kControlKey = "CLSID\\{6C0FAB13-3D2A-4B7E-9A51-1E0C0FAB0001}\\InprocServer32";
const std::string kChatPrKey = "CLSID\\{039397C0-46DF-11D0-99CB-00C04FD64497}\\InprocServer32";

TEST_F(RegSvrTest, RegistersAndUnregistersBothModules) {
    ToolRun r = Tool({CONFAB_MODULE_PATH});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "DllRegisterServer in " + Canonical(CONFAB_MODULE_PATH) + " succeeded.\n");
    // A path relative to where the tool runs is recorded as the absolute one.
    const std::string relative = fs::relative(CHATPR_MODULE_PATH, fs::current_path()).string();
    r = Tool({relative});
    EXPECT_EQ(r.status, 0) << r.output;
    // Nothing follows the bar, so this is the key's unnamed value. at() throws when it is missing,
    // which fails the test.
    EXPECT_EQ(Dump(kControlKey).at(kControlKey + "|"), Canonical(CONFAB_MODULE_PATH));
    EXPECT_EQ(Dump(kChatPrKey).at(kChatPrKey + "|"), Canonical(CHATPR_MODULE_PATH));

    r = Tool({"-l"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("CONFAB.ConfabCtrl.1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Confab.ChatProtocol.1"), std::string::npos) << r.output;

    r = Tool({"-u", CHATPR_MODULE_PATH});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "DllUnregisterServer in " + Canonical(CHATPR_MODULE_PATH) + " succeeded.\n");
    // Unregistering one module must leave the class of the other in place.
    EXPECT_FALSE(KeyExists(kChatPrKey));
    EXPECT_TRUE(KeyExists(kControlKey));
}

TEST_F(RegSvrTest, FailuresAreSaidInWordsWithTheirOwnStatus) {
    const fs::path text = folder_ / "notes.txt";
    std::ofstream(text) << "not a module\n";
    struct Case {
        std::vector<std::string> args;
        std::string refusedKey;
        int status;
        std::string says;
    };
    // Status 2 goes with wrong arguments, 3 with a file that is missing or cannot be loaded, 4
    // with a library that lacks the entry point, and 1 with a registration that was begun and
    // failed.
    const std::vector<Case> cases = {
        {{}, "", 2, "usage: confab-regsvr [-u] MODULE"},
        {{"-x", CONFAB_MODULE_PATH}, "", 2, "usage:"},
        {{CONFAB_MODULE_PATH, CHATPR_MODULE_PATH}, "", 2, "usage:"},
        {{(folder_ / "missing.ocx").string()}, "", 3, "no such module file"},
        {{text.string()}, "", 3, "cannot load " + text.string()},
        {{PLAIN_LIBRARY_PATH}, "", 4, "is not a self-registering module (no DllRegisterServer)"},
        {{CONFAB_MODULE_PATH},
         "CONFAB.ConfabCtrl.1",
         1,
         "failed: one of its classes could not be recorded (0x80040201)"},
        {{CONFAB_MODULE_PATH},
         "TypeLib",
         1,
         "DllRegisterServer in " + Canonical(CONFAB_MODULE_PATH) +
             " failed: its type library could not be recorded (0x80040200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Refusals are triggers stored in the registry file. Without a new file, the refused class
        // name of one case would still be in force in the "TypeLib" case after it and could change
        // which failure is reported.
        ResetRegistry();
        if (!c.refusedKey.empty()) {
            Refuse(c.refusedKey);
        }
        ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("succeeded"), std::string::npos) << r.output;
    }
}

}  // namespace
