// A real ngIRCd 26 for tests (Debian's ngircd, unpacked by scripts/setup.sh beside the
// installed ircd-hybrid, with which it conflicts). No lookups, no ident, no flood penalties.
#pragma once

#include <string>
#include <vector>

#include "tests/support/IrcServer.h"

namespace confab::test {

class NgircdServer final : public IrcServer {
public:
    // defaultFloodLimits: ngIRCd's own penalty times for a client that sends fast.
    explicit NgircdServer(bool defaultFloodLimits = false);
    ~NgircdServer() override;

private:
    bool writeConfig() override;
    std::vector<std::string> commandLine() const override;
    bool prepare() override;
    bool runsAsNobody() const override { return true; }

    bool defaultFloodLimits_;
};

}  // namespace confab::test
