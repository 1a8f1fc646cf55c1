#include "chatpr/client/Listings.h"

#include "chatpr/client/Context.h"
#include "chatpr/client/Membership.h"
#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Markers.h"
#include "chatpr/irc/Number.h"

namespace chatpr::client {

using irc::Serializer;
using Kind = Facts::Room::Kind;

namespace {

constexpr int kMaxModeQueries = 50;

}  // namespace

Listings::Listings(Context& context, Membership& members) : context_(context), members_(members) {}

// ---- operations ----------------------------------------------------------------------

void Listings::ListChannels() {
    context_.RequireConnection();
    context_.Write(Serializer::List());
    // The older listings' rooms still to come, or still waiting for their modes, and their
    // ends, are not told.
    listsSuperseded_ = listsAsked_;
    endsOwed_ = 0;
    roomsWaiting_.clear();
    roomsAsked_ = 0;
    ++listsAsked_;
}

void Listings::ListUsers(std::string_view mask) {
    context_.RequireConnection();
    context_.Write(Serializer::Who(mask, mask == "*" ? irc::NameKind::Mask : irc::NameKind::Target,
                                   context_.Rules()));
    Asked({WhoRequest::Purpose::Listing, {}, {}, false, false});
}

void Listings::RequestUserName(Channel& ch, std::string_view asked) {
    context_.RequireConnection();
    // A member that renamed since is asked about under its name now; one that has left
    // wants no answer.
    const std::optional<std::string> member = members_.MemberNow(ch, asked);
    if (member && member->empty()) {
        return;
    }
    const std::string nick = member ? *member : std::string(asked);
    if (const std::string* known = members_.UserName(context_.Fold(nick))) {
        context_.facts().UserNameKnown(ch, nick, *known);
        return;
    }
    if (FillRunning(ch)) {
        // The channel's own WHO answers it.
        userNamesAsked_.push_back({ch.Keep(), nick});
        return;
    }
    AskUserName(ch, nick);
}

void Listings::AskUserName(Channel& ch, std::string_view nick) {
    context_.Write(Serializer::Who(nick, irc::NameKind::Nickname, context_.Rules()));
    Asked({WhoRequest::Purpose::UserName, ch.Keep(), std::string(nick), false, false});
}

void Listings::ChannelEntered(Channel& ch) {
    if (context_.HasUserHosts()) {
        return;  // the names had them
    }
    context_.Write(Serializer::Who(ch.name(), irc::NameKind::Channel, context_.Rules()));
    Asked({WhoRequest::Purpose::Fill, ch.Keep(), {}, false, false});
}

void Listings::Asked(WhoRequest who) {
    if (who.purpose == WhoRequest::Purpose::Listing) {
        for (auto& older : whos_) {
            older.superseded = older.superseded || older.purpose == WhoRequest::Purpose::Listing;
        }
    }
    whos_.push_back(std::move(who));
}

bool Listings::FillRunning(const Channel& ch) const {
    for (const auto& who : whos_) {
        if (who.purpose == WhoRequest::Purpose::Fill && who.channel.get() == &ch) {
            return true;
        }
    }
    return false;
}

void Listings::Clear() {
    whos_.clear();
    userNamesAsked_.clear();
    roomsWaiting_.clear();
    listsAsked_ = 0;
    listsSuperseded_ = 0;
    endsOwed_ = 0;
}

// ---- WHO -----------------------------------------------------------------------------

void Listings::OnWho(const irc::Message& m) {
    // 352 me channel user host server nick flags :hops real name
    const std::string& nick = m.param(5);
    const std::string key = context_.Fold(nick);
    std::string user = context_.Text(m.param(2));
    WhoRequest* who = whos_.empty() ? nullptr : &whos_.front();
    // Kept only for members of our channels and the user whose id was asked for.
    bool asked = who != nullptr && who->purpose == WhoRequest::Purpose::UserName &&
                 key == context_.Fold(who->nick);
    if (asked || members_.InAnyChannel(key)) {
        members_.KeepUserName(key, user);
    }
    if (who == nullptr || who->purpose == WhoRequest::Purpose::Fill || who->superseded) {
        return;
    }
    if (who->purpose == WhoRequest::Purpose::UserName) {
        if (!asked || !who->channel) {
            return;
        }
        who->answered = true;
        context_.facts().UserNameKnown(*who->channel, nick, user);
        return;
    }
    const std::string& named = m.param(1);
    context_.facts().UserListed(nick, user,
                                context_.features().IsChannel(named) ? named : std::string_view(),
                                members_.ChannelsOf(key));
}

void Listings::OnEndOfWho(const irc::Message&) {
    if (whos_.empty()) {
        return;
    }
    WhoRequest who = std::move(whos_.front());
    whos_.pop_front();
    using Purpose = WhoRequest::Purpose;
    if (who.purpose == Purpose::Listing && !who.superseded) {
        context_.facts().UsersListed();
    } else if (who.purpose == Purpose::Fill) {
        std::vector<UserNameAsked> waiting;
        std::vector<UserNameAsked> rest;
        for (auto& a : userNamesAsked_) {
            (a.channel == who.channel ? waiting : rest).push_back(std::move(a));
        }
        userNamesAsked_ = std::move(rest);
        for (auto& a : waiting) {
            if (const std::string* known = members_.UserName(context_.Fold(a.nick))) {
                context_.facts().UserNameKnown(*a.channel, a.nick, *known);
            } else if (context_.state() == Context::State::LoggedIn) {
                AskUserName(*a.channel, a.nick);
            }
        }
    } else if (who.purpose == Purpose::UserName) {
        members_.ForgetUserIfGone(context_.Fold(who.nick));  // answered; kept only while a member
    }
    if (who.purpose != Purpose::UserName || who.answered) {
        return;
    }
    // Unanswered: the member may have renamed or left before the server read the question.
    const std::optional<std::string> member =
        who.channel ? members_.MemberNow(*who.channel, who.nick) : std::nullopt;
    if (!member || context_.Fold(*member) == context_.Fold(who.nick)) {
        context_.facts().NoSuchNickname(who.nick);
    } else if (!member->empty() && context_.state() == Context::State::LoggedIn) {
        RequestUserName(*who.channel, *member);
    }
}

// ---- LIST and the modes of its rooms -------------------------------------------------

void Listings::PostRoom(Facts::Room& room, Kind kind, std::int32_t limit) {
    room.kind = kind;
    room.limit = limit;
    context_.facts().RoomListed(room);
}

bool Listings::MayAskModes() const {
    return roomsAsked_ < kMaxModeQueries;
}

std::optional<Facts::Room> Listings::TakeRoom(const std::string& key) {
    auto it = roomsWaiting_.find(key);
    if (it == roomsWaiting_.end()) {
        return std::nullopt;
    }
    Facts::Room room = std::move(it->second);
    roomsWaiting_.erase(it);
    return room;
}

void Listings::OnListEntry(const irc::Message& m) {
    // 322 me channel count :topic
    if (listsAsked_ == 0 || listsSuperseded_ > 0) {
        return;
    }
    Facts::Room room;
    room.name = m.param(1);
    room.members = irc::ReadNumber<int>(m.param(2)).value_or(0);
    std::string topic = context_.Text(irc::WithoutFormatting(m.param(3)));
    // The modes in front of the topic only from a server that puts them there; elsewhere a
    // topic that looks like them is the user's.
    auto bracket =
        context_.features().listShowsModes() ? irc::ReadListBracket(topic) : std::nullopt;
    room.topic = bracket ? std::string(bracket->topic) : topic;
    // A channel we are in is known best from its own MODE reply (hybrid's bracket has no
    // arguments, so no capacity).
    if (Channel* ch = members_.Find(room.name); ch != nullptr && ch->namesDone) {
        PostRoom(room, ch->hasKey() ? Kind::Private : Kind::Public, ch->limit());
        return;
    }
    if (bracket) {
        Kind kind = Kind::Public;
        std::int32_t limit = -1;
        using Change = irc::ServerFeatures::ModeChange::Kind;
        for (const auto& change : context_.features().Walk(bracket->modes, bracket->args)) {
            if (change.kind == Change::Key) {
                kind = Kind::Private;
            } else if (change.kind == Change::Limit && !change.arg.empty()) {
                limit = irc::ReadNumber<int>(change.arg).value_or(-1);
            }
        }
        PostRoom(room, kind, limit);
        return;
    }
    // No modes in the reply: ask for them, and answer when they come.
    if (!MayAskModes()) {
        PostRoom(room, Kind::Unconfirmed, -1);
        return;
    }
    irc::OutLine query = Serializer::Mode(m.param(1), {}, {}, context_.Rules());
    if (!query.ok()) {
        PostRoom(room, Kind::Unconfirmed, -1);  // a name we would not send
        return;
    }
    // Behind every line of the user's, however many rooms there are.
    context_.link().SendLater(query);
    ++roomsAsked_;
    std::string key = context_.Fold(room.name);
    roomsWaiting_[key] = std::move(room);
}

void Listings::OnListEnd(const irc::Message&) {
    if (listsAsked_ > 0) {
        --listsAsked_;
        if (listsSuperseded_ > 0) {
            --listsSuperseded_;
        } else {
            ++endsOwed_;
        }
    }
    PostListEnds();
}

// The ends that may go now: one per request, each after every room it answered.
void Listings::PostListEnds() {
    if (!roomsWaiting_.empty()) {
        return;
    }
    for (; endsOwed_ > 0; --endsOwed_) {
        context_.facts().RoomsListed();
    }
}

bool Listings::RoomRefused(std::string_view name) {
    auto room = TakeRoom(context_.Fold(name));
    if (!room) {
        return false;
    }
    PostRoom(*room, Kind::Unconfirmed, -1);
    PostListEnds();
    return true;
}

void Listings::OnModeIs(const irc::Message& m) {
    // 324 me channel modes args...
    const std::string& name = m.param(1);
    if (auto room = TakeRoom(context_.Fold(name))) {
        using Change = irc::ServerFeatures::ModeChange::Kind;
        std::vector<std::string> args(m.params.begin() + 3, m.params.end());
        bool hasKey = false;
        std::int32_t limit = -1;
        for (const auto& change : context_.features().Walk(m.param(2), args)) {
            if (change.kind == Change::Key) {
                hasKey = change.adding;
            } else if (change.kind == Change::Limit) {
                limit = change.adding ? irc::ReadNumber<int>(change.arg).value_or(-1) : -1;
            }
        }
        PostRoom(*room, hasKey ? Kind::Private : Kind::Public, limit);
        PostListEnds();
    }
    if (Channel* ch = members_.Find(name)) {
        members_.ModesReplied(*ch, m.params);
    }
}

}  // namespace chatpr::client
