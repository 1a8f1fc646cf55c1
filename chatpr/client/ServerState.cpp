/*
 * Learn folds what the server says into three pieces of state: our nickname, the length of our
 * "!user@host" and the features. IsMe folds names by the features learnt so far, and Learn in turn
 * uses it to pick out our own NICK and JOIN. ownPrefixLength adds nickname and user-host length,
 * or estimates while that length is still 0.
 */
#include "chatpr/client/ServerState.h"

#include <vector>

#include "chatpr/irc/Numerics.h"
#include "chatpr/irc/Splitter.h"

namespace chatpr::client {

namespace {

std::string_view LastWord(std::string_view s) {
    // Trailing spaces go first, or a text that ends in one would give an empty last word.
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    std::size_t space = s.rfind(' ');
    return space == std::string_view::npos ? s : s.substr(space + 1);
}

}  // namespace

void ServerState::Reset(std::string nickname) {
    nickname_ = std::move(nickname);
    userHostLength_ = 0;
    features_.Reset();
}

bool ServerState::IsMe(std::string_view nick) const {
    return !nickname_.empty() && features_.Fold(nick) == features_.Fold(nickname_);
}

void ServerState::Learn(const irc::Message& m) {
    if (m.command == irc::rpl::kWelcome) {
        nickname_ = m.param(0);
        // A welcome for another nickname says nothing of the one learnt before.
        userHostLength_ = 0;
        std::string_view last = LastWord(m.param(1));
        auto bang = last.find('!');
        auto at = last.find('@');
        if (bang != std::string_view::npos && at != std::string_view::npos && bang < at &&
            last.substr(0, bang) == nickname_) {
            userHostLength_ = last.size() - bang;
        }
    } else if (m.command == "NICK" && IsMe(m.prefix.nick)) {
        // userHostLength_ stays: a new nickname changes neither user nor host.
        nickname_ = m.param(0);
    } else if (m.command == "JOIN" && IsMe(m.prefix.nick)) {
        if (!m.prefix.user.empty() && !m.prefix.host.empty()) {
            userHostLength_ = 1 + m.prefix.user.size() + 1 + m.prefix.host.size();
        }
    } else if (m.command == irc::rpl::kMyInfo) {
        features_.ReadMyInfo(m);
    } else if (m.command == irc::rpl::kISupport) {
        features_.Read(m);
    }
}

std::size_t ServerState::ownPrefixLength() const {
    return userHostLength_ > 0 ? nickname_.size() + userHostLength_
                               : irc::PrefixLengthEstimate(nickname_);
}

}  // namespace chatpr::client
