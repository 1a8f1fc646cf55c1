// A real ircd-hybrid 8 for tests (Debian's ircd-hybrid). It refuses to run as root, so under
// root it runs as nobody, and its lookups of clients go to a resolver of the fixture's own.
#pragma once

#include <string>
#include <vector>

#include "tests/support/IrcServer.h"
#include "tests/support/RefusingResolver.h"

namespace confab::test {

class HybridServer final : public IrcServer {
public:
    // defaultFloodLimits: the class's own receive queue (2560 bytes) and its pace for a
    // client that sends fast, instead of letting every client flood.
    explicit HybridServer(bool defaultFloodLimits = false);
    ~HybridServer() override;

    const RefusingResolver& resolver() const { return resolver_; }

private:
    bool prepare() override;
    bool writeConfig() override;
    std::vector<std::string> commandLine() const override;
    bool runsAsNobody() const override { return true; }
    std::string resolverConfig() const override;

    bool defaultFloodLimits_;
    RefusingResolver resolver_;
};

}  // namespace confab::test
