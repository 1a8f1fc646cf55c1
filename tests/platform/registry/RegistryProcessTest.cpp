// Several processes on one registry file: writers at once, and a writer killed in the
// middle of its transaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/registry/Registry.h"

namespace {

using registry::Registry;
using registry::RegistryWriter;

constexpr int kProcesses = 8;
constexpr int kTransactions = 50;

std::string ItemKey(int process, int item) {
    return "Writers\\Process" + std::to_string(process) + "\\Item" + std::to_string(item);
}

// The body of one writer process; its result is the exit status.
int RunWriter(const std::filesystem::path& file, int process) {
    try {
        Registry reg(file);
        for (int item = 0; item < kTransactions; ++item) {
            reg.Write([&](RegistryWriter& w) {
                const std::string key = ItemKey(process, item);
                w.SetString(key, "", "item");
                w.SetInteger(key, "Process", static_cast<std::uint32_t>(process));
                w.SetInteger(key, "Item", static_cast<std::uint32_t>(item));
                w.SetString(key + "\\Sub", "Done", "yes");
                // Read, then write: lost updates would show in the final count.
                const auto count = w.GetInteger("Writers", "Count").value_or(0);
                w.SetInteger("Writers", "Count", count + 1);
            });
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", process, e.what());
        return 1;
    }
}

class RegistryProcessTest : public TempFolder {};

TEST_F(RegistryProcessTest, ConcurrentWriterProcessesAllSucceed) {
    // All start on a file that does not exist yet, so they also race to create it.
    const auto file = Path("shared") / "registry.db";
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            char byte;
            // Released together when the parent closes its end.
            while (read(start[0], &byte, 1) > 0) {
            }
            _exit(RunWriter(file, p));
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    Registry reg(file);
    EXPECT_EQ(reg.GetInteger("Writers", "Count"), std::uint32_t{kProcesses * kTransactions});
    EXPECT_EQ(reg.Subkeys("Writers").size(), std::size_t{kProcesses});
    for (int p = 0; p < kProcesses; ++p) {
        EXPECT_EQ(reg.Subkeys("Writers\\Process" + std::to_string(p)).size(),
                  std::size_t{kTransactions});
        for (int item = 0; item < kTransactions; ++item) {
            const std::string key = ItemKey(p, item);
            SCOPED_TRACE(key);
            EXPECT_EQ(reg.GetString(key, ""), "item");
            EXPECT_EQ(reg.GetInteger(key, "Process"), static_cast<std::uint32_t>(p));
            EXPECT_EQ(reg.GetInteger(key, "Item"), static_cast<std::uint32_t>(item));
            EXPECT_EQ(reg.GetString(key + "\\Sub", "Done"), "yes");
        }
    }
    EXPECT_EQ(reg.IntegrityCheck(), std::vector<std::string>{"ok"});
}

TEST_F(RegistryProcessTest, WriterKilledMidTransactionLeavesTheCommittedState) {
    const auto file = Path("registry.db");
    {
        Registry reg(file);
        reg.SetString("Before", "", "kept");
        reg.SetInteger("Before\\Child", "N", 1);
    }

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        try {
            Registry reg(file);
            reg.Write([&](RegistryWriter& w) {
                w.SetString("Before", "", "changed");
                w.DeleteKey("Before\\Child");
                // Enough to spill pages to the log before the commit.
                for (int i = 0; i < 5000; ++i) {
                    w.SetString("Half\\Key" + std::to_string(i), "", std::string(1000, 'h'));
                }
                if (write(ready[1], "x", 1) != 1) {
                    _exit(2);
                }
                for (;;) {
                    pause();
                }
            });
        } catch (...) {
        }
        _exit(3);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer did not reach its transaction";
    close(ready[0]);

    // While the writer holds its transaction, readers see the committed state.
    Registry reader(file);
    EXPECT_EQ(reader.GetString("Before", ""), "kept");
    EXPECT_FALSE(reader.KeyExists("Half"));

    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    for (Registry* reg : {&reader}) {
        EXPECT_EQ(reg->GetString("Before", ""), "kept");
        EXPECT_EQ(reg->GetInteger("Before\\Child", "N"), 1u);
        EXPECT_FALSE(reg->KeyExists("Half"));
    }
    Registry later(file);
    EXPECT_EQ(later.GetString("Before", ""), "kept");
    EXPECT_FALSE(later.KeyExists("Half"));
    // The lock died with the writer: the next write goes through.
    later.SetString("After", "", "written");
    EXPECT_EQ(reader.GetString("After", ""), "written");
    EXPECT_EQ(later.IntegrityCheck(), std::vector<std::string>{"ok"});
}

}  // namespace
