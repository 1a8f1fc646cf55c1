/*
 * Plays the network link for tests: what is sent is recorded in a Script, and server messages are
 * handed in through Receive. The Script is shared with whoever called Factory, so it can be
 * inspected apart from the link. Open comes first, since it supplies the listener and the
 * encoding, and Send refuses while the link is not open.
 */
#include "tests/chatpr/component/ScriptedLink.h"

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Splitter.h"

namespace chatpr::test {

// The server state learns the message first, so a listener that reacts by sending sees it up to
// date.
void ScriptedLink::Script::Receive(const irc::Message& m) {
    server.Learn(m);
    if (listener != nullptr) {
        listener->LinkMessage(m);
    }
}

bool ScriptedLink::Open(const client::ConnectionSettings& settings, Listener& listener) {
    script_->listener = &listener;
    script_->open = true;
    script_->aborted = false;
    script_->settings = settings;
    script_->server.Reset(irc::EncodeForWire(settings.nickname, settings.encoding));
    ++script_->opened;
    return true;
}

bool ScriptedLink::Send(const irc::OutLine& line, std::uint64_t number) {
    if (!line.ok() || !script_->open) {
        return false;
    }
    std::string bytes = line.bytes();
    // Lines are recorded without their ending, so "PING x" is kept as 6 bytes of 8.
    bytes.resize(bytes.size() - 2);  // CR LF
    script_->sent.push_back(bytes);
    // Number 0 is never held. Holding 4 and then 5 leaves firstHeld at 4, and heldBytes includes
    // the line endings.
    if (number != 0 && script_->holding) {
        script_->firstHeld = script_->firstHeld == 0 ? number : script_->firstHeld;
        script_->heldBytes += line.bytes().size();
        script_->held.push_back(number);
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
    std::string nick = irc::EncodeForWire(nicknameCp949, script_->settings.encoding);
    if (!irc::Serializer::Nick(nick)) {
        return false;
    }
    script_->server.setNickname(nick);
    return true;
}

std::size_t ScriptedLink::ownPrefixLength() const {
    return script_->prefixLength > 0 ? script_->prefixLength
                                     : irc::PrefixLengthEstimate(script_->server.nickname());
}

client::LinkFactory ScriptedLink::Factory(std::shared_ptr<Script> script) {
    return [script] { return std::make_unique<ScriptedLink>(script); };
}

}  // namespace chatpr::test
