/*
 * Guards requests on the login state, hands well-formed lines to the link, and converts text
 * between CP949 and the encoding the settings name.
 */
#include "chatpr/client/Context.h"

#include "chatpr/client/Refused.h"

namespace chatpr::client {

Context::Context(Facts& facts, const Settings& settings, std::unique_ptr<Link> link)
    : facts_(facts), settings_(settings), link_(std::move(link)) {}

void Context::RequireConnection() const {
    if (state_ != State::LoggedIn) {
        throw Refused(Refused::Why::NotConnected);
    }
}

void Context::Write(const irc::OutLine& line) {
    if (!line.ok()) {
        throw Refused(Refused::Why::Unsendable, line.error());
    }
    // Send's result is ignored, so with no connection open the line is dropped without an
    // exception.
    link_->Send(line);
}

std::string Context::Wire(std::string_view cp949) const {
    return irc::EncodeForWire(cp949, settings_.encoding);
}

std::string Context::Text(std::string_view wire) const {
    return irc::DecodeFromWire(wire, settings_.encoding);
}

}  // namespace chatpr::client
