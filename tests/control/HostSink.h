// A host's sink for the control's events, as the control's tests see them: every event
// as "id:args", so "1:3" is OnTabSelChanged(3) and "2:4" OnConnectionState(4).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

namespace confabtest {

class CHostSink final : public automation::Dispatch {
public:
    automation::Variant Invoke(automation::DispId id, automation::InvokeKind,
                               std::vector<automation::Variant>& args) override {
        std::string s = std::to_string(id) + ":";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) {
                s += ',';
            }
            s += args[i].type() == automation::VarType::I4 ? std::to_string(args[i].i4())
                                                           : args[i].Describe();
        }
        log.push_back(s);
        return {};
    }
    bool Saw(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    std::vector<std::string> log;
};

}  // namespace confabtest
