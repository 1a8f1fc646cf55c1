#include "tests/chatpr/component/ScriptedLink.h"

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Splitter.h"

namespace chatpr::test {

bool ScriptedLink::Open(const ConnectionSettings& settings, Listener& listener) {
    script_->listener = &listener;
    script_->open = true;
    script_->aborted = false;
    script_->settings = settings;
    script_->nickname = irc::EncodeForWire(settings.nickname, settings.encoding);
    ++script_->opened;
    return true;
}

bool ScriptedLink::Send(const irc::OutLine& line) {
    if (!line.ok() || !script_->open) {
        return false;
    }
    std::string bytes = line.bytes();
    bytes.resize(bytes.size() - 2);  // CR LF
    script_->sent.push_back(bytes);
    return true;
}

bool ScriptedLink::SendText(const irc::OutLine& line, std::uint64_t number) {
    if (!Send(line)) {
        return false;
    }
    if (script_->holding) {
        script_->firstHeld = script_->firstHeld == 0 ? number : script_->firstHeld;
        script_->heldBytes += line.bytes().size();
    }
    return true;
}

void ScriptedLink::Quit(std::string_view reasonCp949) {
    if (script_->open) {
        script_->sent.push_back("QUIT :" + std::string(reasonCp949));
    }
}

void ScriptedLink::Abort() {
    script_->open = false;
    script_->aborted = true;
    script_->listener = nullptr;
}

bool ScriptedLink::SetRegistrationNickname(std::string_view nicknameCp949) {
    script_->nickname = irc::EncodeForWire(nicknameCp949, script_->settings.encoding);
    return true;
}

std::size_t ScriptedLink::OwnPrefixLength() const {
    return script_->prefixLength > 0 ? script_->prefixLength
                                     : irc::PrefixLengthEstimate(script_->nickname);
}

LinkFactory ScriptedLink::Factory(std::shared_ptr<Script> script) {
    return [script] { return std::make_unique<ScriptedLink>(script); };
}

}  // namespace chatpr::test
