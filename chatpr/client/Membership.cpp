/*
 * Keeps the rooms the client is in, being entered or left, together with their members, and turns
 * requests into IRC lines and the server's lines into state and facts. A request checks the
 * channel's phase and writes a line; the state mostly follows when the server's answer reaches one
 * of the On handlers. A room goes from Idle through Creating or Joining to Open, then Leaving, and
 * to Suspended when a lost connection is to be taken up again. Rooms on the server sit in
 * channels_ under their folded name and suspended ones in suspended_, while userNames_ and trail_
 * hold user ids and recent renames across all rooms. Names have to go through Context::Fold before
 * they are compared or used as keys.
 */
#include "chatpr/client/Membership.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "chatpr/client/Context.h"
#include "chatpr/client/Refused.h"
#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Markers.h"
#include "chatpr/irc/Number.h"
#include "chatpr/irc/Numerics.h"

namespace chatpr::client {

using irc::Serializer;
using Phase = Channel::Phase;
using Why = Refused::Why;

namespace {

// Renames and departures a request may still be made about: the control asks about a new
// member as soon as it hears of it, a moment after the session did.
constexpr std::size_t kTrailLength = 256;

}  // namespace

Membership::Membership(Context& context) : context_(context) {}

// ---- what the parts ask --------------------------------------------------------------

Channel* Membership::Find(std::string_view name) const {
    auto it = channels_.find(context_.Fold(name));
    return it == channels_.end() ? nullptr : it->second.get();
}

// Also true for a room being entered again after a lost connection, since RejoinSuspended enters
// it with Phase::Joining.
bool Membership::Entering(std::string_view name) const {
    const Channel* ch = Find(name);
    return ch != nullptr && (ch->phase() == Phase::Creating || ch->phase() == Phase::Joining);
}

// Suspended rooms are out of channels_, so Find does not see them. The list has no stored keys and
// is kept in the order of rejoining, hence the scan that folds both names.
Channel* Membership::Waiting(std::string_view name) const {
    for (const auto& ch : suspended_) {
        if (context_.Fold(ch->name()) == context_.Fold(name)) {
            return ch.get();
        }
    }
    return nullptr;
}

// The one folded key is tried as a channel name and as a member's nickname; our own nickname
// counts even while we are in no room.
bool Membership::InUse(std::string_view name) const {
    std::string key = context_.Fold(name);
    return context_.IsMe(name) || channels_.count(key) != 0 || InAnyChannel(key);
}

// Looks at rooms in every phase, not just open ones: a member gathered while the names are still
// coming in already counts as known.
bool Membership::InAnyChannel(const std::string& foldedNick) const {
    for (const auto& [name, ch] : channels_) {
        if (ch->FindMember(foldedNick) != nullptr) {
            return true;
        }
    }
    return false;
}

std::vector<Channel*> Membership::ChannelsOf(const std::string& foldedNick) const {
    std::vector<Channel*> in;
    for (const auto& [name, ch] : channels_) {
        if (ch->FindMember(foldedNick) != nullptr) {
            in.push_back(ch.get());
        }
    }
    return in;
}

std::vector<Channel*> Membership::OpenChannels() const {
    std::vector<Channel*> open;
    for (const auto& [name, ch] : channels_) {
        if (ch->phase() == Phase::Open) {
            open.push_back(ch.get());
        }
    }
    // channels_ is keyed by name, so its own order says nothing about the order the rooms were
    // made in.
    std::sort(open.begin(), open.end(),
              [](const Channel* a, const Channel* b) { return a->order() < b->order(); });
    return open;
}

// Null means that no user id is known. The pointer leads into userNames_, so it must not be kept
// past a departure, a rename or the end of the connection, which erase entries.
const std::string* Membership::UserName(const std::string& foldedNick) const {
    auto it = userNames_.find(foldedNick);
    return it == userNames_.end() ? nullptr : &it->second;
}

void Membership::KeepUserName(const std::string& foldedNick, std::string ident) {
    userNames_[foldedNick] = std::move(ident);
}

// Keeps user ids of people in our rooms alone; an entry for a stranger would have no departure to
// remove it. A caller handling a join therefore has to add the member first, as OnJoin does.
void Membership::RememberUser(const irc::Prefix& p) {
    if (p.user.empty()) {
        return;
    }
    std::string key = context_.Fold(p.nick);
    if (InAnyChannel(key)) {
        userNames_[key] = context_.Text(p.user);
    }
}

// A record is the folded old name and the new name as written; an empty new name marks a
// departure. The oldest record goes once the limit is passed.
void Membership::Trail(const std::string& foldedNick, std::string now) {
    trail_.emplace_back(foldedNick, std::move(now));
    if (trail_.size() > kTrailLength) {
        trail_.pop_front();
    }
}

// Has three results: the name the member has now, an empty string for one who has left, and no
// value for a name that is neither a member nor in the trail. With records ann to Bea and bea to
// Cleo, asking for ann finds Cleo on the third pass; that is why the loop runs once more than
// there are records. Were Bea's record a departure, the answer would be the empty string.
std::optional<std::string> Membership::MemberNow(Channel& ch, std::string_view nick) const {
    std::string now(nick);
    std::string key = context_.Fold(nick);
    bool followed = false;
    // Each step takes the newest record of the name; a name passed back and forth ends
    // at a member, or after as many steps as there are records.
    for (std::size_t step = 0; step <= trail_.size(); ++step) {
        if (ch.FindMember(key) != nullptr) {
            return now;
        }
        auto it = std::find_if(trail_.rbegin(), trail_.rend(),
                               [&](const auto& record) { return record.first == key; });
        if (it == trail_.rend() || it->second.empty()) {
            return followed || it != trail_.rend() ? std::optional<std::string>(std::string())
                                                   : std::nullopt;
        }
        followed = true;
        now = it->second;
        key = context_.Fold(now);
    }
    return std::string();
}

// Has to run after the member was removed from the room, or InAnyChannel still finds the member
// there and the user id stays.
void Membership::ForgetUserIfGone(const std::string& foldedNick) {
    if (!InAnyChannel(foldedNick)) {
        userNames_.erase(foldedNick);
    }
}

// The keys are copied while the members still exist, and the user ids are checked after the
// clearing, since a room still in channels_ would otherwise count for its own members. Someone who
// is in another room too keeps the user id.
void Membership::ForgetMembers(Channel& ch) {
    std::vector<std::string> keys;
    for (const auto& member : ch.members()) {
        keys.push_back(context_.Fold(member.nick));
    }
    ch.ClearMembers();
    for (const auto& key : keys) {
        ForgetUserIfGone(key);
    }
}

// ---- operations ----------------------------------------------------------------------

void Membership::RequireOpen(const Channel& ch) const {
    context_.RequireConnection();
    if (ch.phase() != Phase::Open) {
        throw Refused(Why::NotOpen);
    }
}

// Two separate checks: this Channel object must not be in use, and no other object may hold the
// name, whether on the server or waiting to be entered again. Otherwise Enter would replace the
// other room's entry in channels_.
void Membership::RequireEnterable(const Channel& ch, std::string_view name) const {
    context_.RequireConnection();
    if (ch.phase() != Phase::Idle) {
        throw Refused(Why::ChannelInUse);
    }
    if (Find(name) != nullptr || Waiting(name) != nullptr) {
        throw Refused(Why::NameTaken);
    }
}

// The room is entered in channels_ before the line is written, so that whatever the server answers
// finds it by name.
void Membership::Enter(Channel& ch, std::string_view name, Phase phase, const irc::OutLine& join) {
    ch.setName(std::string(name));
    ch.setPhase(phase);
    channels_[context_.Fold(name)] = ch.Keep();
    context_.Write(join);
}

// The JOIN goes out without a key, and the key and limit wait in pendingKey and pendingLimit.
// Whether the room is really new shows when its names are complete, and FinishNames then sets them
// through SetBack.
void Membership::Create(Channel& ch, std::string_view name, std::string_view key,
                        std::int32_t capacity) {
    RequireEnterable(ch, name);
    irc::OutLine join = Serializer::Join(name, {}, context_.Rules());
    if (!join.ok()) {
        throw Refused(Why::BadChannelName);
    }
    // This MODE line is built just to see whether the key can be sent, and is not written. It
    // comes before the channel is touched, so a refused key leaves the channel Idle.
    if (!key.empty() && !Serializer::Mode(name, "+k", {context_.Wire(key)}, context_.Rules())) {
        throw Refused(Why::BadKey);
    }
    ch.pendingKey = std::string(key);
    // Zero stands for no limit, so a capacity of 0 or -5 both ask for none.
    ch.pendingLimit = capacity > 0 ? capacity : 0;
    Enter(ch, name, Phase::Creating, join);
}

void Membership::Join(Channel& ch, std::string_view name, std::string_view key) {
    RequireEnterable(ch, name);
    irc::OutLine join = Serializer::Join(name, context_.Wire(key), context_.Rules());
    if (!join.ok()) {
        throw Refused(Why::BadChannelName);
    }
    ch.enteredKey = std::string(key);
    Enter(ch, name, Phase::Joining, join);
}

// Asks the server and returns; the room stays in channels_ as Leaving until OnPart closes it. A
// second call does nothing while logged in, but without a login it reaches RequireOpen, which
// throws.
void Membership::Leave(Channel& ch) {
    if (ch.phase() == Phase::Suspended) {
        // Not on the server now: left here, and not entered again.
        CloseSuspended(ch);
        return;
    }
    if (context_.state() == Context::State::LoggedIn && ch.phase() == Phase::Leaving) {
        // Asked again before the server answered the first time: that leave is on its way.
        return;
    }
    RequireOpen(ch);
    // From here on joins, departures and renames in the room are no longer told, and a connection
    // that ends now closes the room instead of suspending it.
    ch.setPhase(Phase::Leaving);
    context_.Write(Serializer::Part(ch.name(), {}, context_.Rules()));
}

void Membership::Invite(Channel& ch, std::string_view nick) {
    RequireOpen(ch);
    context_.Write(Serializer::Invite(nick, ch.name(), context_.Rules()));
}

// The member's host flag does not change here; ApplyModes sets it when the server's MODE line
// comes, so a refused request leaves it as it was.
void Membership::SetHost(Channel& ch, std::string_view nick, bool host) {
    RequireOpen(ch);
    context_.Write(Serializer::Mode(ch.name(), host ? "+o" : "-o", {nick}, context_.Rules()));
}

void Membership::Ban(Channel& ch, std::string_view nick) {
    RequireOpen(ch);
    context_.Write(Serializer::Ban(ch.name(), nick, context_.Rules()));
}

void Membership::Kick(Channel& ch, std::string_view nick, std::string_view reason) {
    RequireOpen(ch);
    // A reason of several lines goes as one line.
    std::string flat = irc::JoinLines(reason);
    context_.Write(Serializer::Kick(ch.name(), nick, context_.Wire(flat), context_.Rules()));
}

void Membership::SetTopic(Channel& ch, std::string_view topic) {
    RequireOpen(ch);
    std::string flat = irc::JoinLines(topic);
    context_.Write(Serializer::Topic(ch.name(), context_.Wire(flat), context_.Rules()));
}

// Zero or less takes the limit off, and sends nothing when the room has none: SetLimit(ch, 0) with
// a stored limit of -1 writes no line.
void Membership::SetLimit(Channel& ch, std::int32_t limit) {
    RequireOpen(ch);
    if (limit > 0) {
        context_.Write(
            Serializer::Mode(ch.name(), "+l", {std::to_string(limit)}, context_.Rules()));
    } else if (ch.limit() > 0) {
        context_.Write(Serializer::Mode(ch.name(), "-l", {}, context_.Rules()));
    }
}

void Membership::SetKeyword(Channel& ch, std::string_view key) {
    RequireOpen(ch);
    if (key.empty()) {
        SetPublic(ch);
        return;
    }
    if (ch.hasKey() && ch.key() == key) {
        return;
    }
    if (ch.hasKey()) {
        // Removing and setting go in one line because a server may refuse a new key while one is
        // set. Changing "a" to "b" sends -k+k with the arguments a and b, in the order of the
        // letters.
        context_.Write(Serializer::Mode(
            ch.name(), "-k+k", {context_.Wire(ch.key()), context_.Wire(key)}, context_.Rules()));
    } else {
        context_.Write(Serializer::Mode(ch.name(), "+k", {context_.Wire(key)}, context_.Rules()));
    }
}

void Membership::SetPublic(Channel& ch) {
    RequireOpen(ch);
    if (ch.hasKey()) {
        // A room can be known to have a key whose text is not known; the "*" then keeps an
        // argument in the -k line.
        std::string key = ch.key().empty() ? std::string("*") : context_.Wire(ch.key());
        context_.Write(Serializer::Mode(ch.name(), "-k", {key}, context_.Rules()));
        // Taken off once: the empty keyword that follows a change to public asks nothing more.
        ch.setKey(false, std::string());
    }
}

void Membership::Forget(Channel& ch) {
    if (ch.phase() == Phase::Suspended) {
        std::erase_if(suspended_, [&](const auto& waiting) { return waiting.get() == &ch; });
        ch.Reset();
        return;
    }
    auto it = channels_.find(context_.Fold(ch.name()));
    if (it == channels_.end() || it->second.get() != &ch) {
        return;
    }
    // The map may hold the last reference, and ch is still used below for its members, its name
    // and the reset.
    std::shared_ptr<Channel> keep = std::move(it->second);
    channels_.erase(it);
    ForgetMembers(ch);
    // Unlike Leave, this does not wait for the server: the room is gone from channels_ already, so
    // the echo of this PART finds no channel and is passed over. No closing is told either.
    if (context_.state() == Context::State::LoggedIn) {
        context_.Write(Serializer::Part(ch.name(), {}, context_.Rules()));
    }
    ch.Reset();
}

// ---- the connection ------------------------------------------------------------------

void Membership::CloseSuspended(Channel& ch) {
    // Erasing from suspended_ could drop the last reference while ch is still to be reset and told
    // as closed.
    std::shared_ptr<Channel> keep = ch.Keep();
    std::erase_if(suspended_, [&](const auto& waiting) { return waiting.get() == &ch; });
    ch.Reset();
    context_.facts().ChannelClosed(ch);
}

void Membership::CloseSuspended() {
    // The list is moved out first because closing a room erases from suspended_, which would upset
    // a loop running over it.
    auto waiting = std::move(suspended_);
    suspended_.clear();
    for (const auto& ch : waiting) {
        CloseSuspended(*ch);
    }
}

bool Membership::Waits(const Channel& ch, bool keepRooms) {
    // A room left on purpose, or still being entered for the first time, closes.
    return keepRooms &&
           (ch.phase() == Phase::Open || (ch.phase() == Phase::Joining && ch.rejoining));
}

void Membership::ConnectionEnded(bool keepRooms) {
    // Moved out before anything is told, so a listener that looks a room up by name while it hears
    // of the end finds none on the server.
    auto open = std::move(channels_);
    channels_.clear();
    // Rooms already waiting keep their place in front, and just those added now are sorted. With
    // two waiting and three added, the sort starts at index 2.
    const std::size_t waiting = suspended_.size();
    for (auto& [key, ch] : open) {
        if (Waits(*ch, keepRooms)) {
            // What it has now, unless it is still being entered again: then what it had.
            if (ch->phase() == Phase::Open && ch->namesDone && !ch->comparing) {
                const Channel::Member* me =
                    ch->FindMember(context_.Fold(context_.server().nickname()));
                // Taken only when names and modes are both in. During a rejoin the key, limit and
                // topic were cleared to await the server's, so a snapshot at that moment would
                // replace a held key with an empty one; held then keeps what the earlier
                // connection left.
                ch->held = {me != nullptr && me->host, ch->hasKey() ? ch->key() : std::string(),
                            ch->limit(), ch->topic()};
            }
            ch->Suspend();
            suspended_.push_back(ch);
            context_.facts().Suspended(*ch);
            continue;
        }
        ch->Reset();
        context_.facts().ChannelClosed(*ch);
    }
    // Entered again in the order they were made.
    std::sort(suspended_.begin() + std::ptrdiff_t(waiting), suspended_.end(),
              [](const auto& a, const auto& b) { return a->order() < b->order(); });
    // User ids and renames belong to one connection; on the next, the same nickname may be someone
    // else.
    userNames_.clear();
    trail_.clear();
}

// Drops the rooms without telling a fact about them, unlike ConnectionEnded, which tells each as
// closed or suspended.
void Membership::ResetAll() {
    for (auto& [key, ch] : channels_) {
        ch->Reset();
    }
    for (const auto& ch : suspended_) {
        ch->Reset();
    }
    channels_.clear();
    suspended_.clear();
}

void Membership::RejoinSuspended() {
    // Taken out as a whole, since the loop closes some rooms, which erases from suspended_, and
    // enters the others into channels_.
    auto waiting = std::move(suspended_);
    suspended_.clear();
    for (const auto& ch : waiting) {
        const std::string name = ch->name();
        irc::OutLine join =
            Serializer::Join(name, context_.Wire(ch->RejoinKey()), context_.Rules());
        // Closed as a refused join is: a name this server will not take as a channel, or
        // one that another room holds now.
        if (!join.ok() || Find(name) != nullptr) {
            context_.facts().EntryRefused(
                *ch, join.ok() ? Facts::Entry::TakenMeanwhile : Facts::Entry::NoChannel, name, {});
            CloseSuspended(*ch);
            continue;
        }
        ch->rejoining = true;
        // The held key and limit take the same way as those of a created room: FinishNames or
        // ModesReplied hands them to SetBack, if we turn out to be host.
        ch->pendingKey = ch->held.key;
        ch->pendingLimit = ch->held.limit > 0 ? ch->held.limit : 0;
        // From now on what the server shows.
        ch->setKey(false, std::string());
        // -1 stands for no limit known.
        ch->setLimit(-1);
        ch->setTopic(std::string());
        context_.facts().Rejoining(*ch);
        Enter(*ch, name, Phase::Joining, join);
    }
}

// ---- the server's lines --------------------------------------------------------------

void Membership::OpenChannel(Channel& ch) {
    ch.setPhase(Phase::Open);
    context_.facts().ChannelOpened(ch);
}

// The order matters: the entry is looked up by name before Reset, and it is gone before
// ForgetMembers, so this room no longer counts for its own members. The closing is told last, when
// the name can be used again.
void Membership::CloseChannel(Channel& ch) {
    std::shared_ptr<Channel> keep = ch.Keep();
    auto it = channels_.find(context_.Fold(ch.name()));
    if (it != channels_.end() && it->second.get() == &ch) {
        channels_.erase(it);
    }
    ForgetMembers(ch);
    ch.Reset();
    context_.facts().ChannelClosed(ch);
}

// Returns the channel just when our own JOIN opens a room being joined, and null in all other
// cases.
Channel* Membership::OnJoin(const irc::Message& m) {
    const std::string& nick = m.prefix.nick;
    Channel* ch = Find(m.param(0));
    if (ch == nullptr) {
        return nullptr;
    }
    if (context_.IsMe(nick)) {
        // The list starts empty at our own entry, so that the names that follow fill it with
        // nobody left from before.
        ch->ClearMembers();
        ch->namesDone = false;
        // A room being created does not open here: the JOIN does not show whether others were
        // there first. FinishNames opens it once the names do.
        if (ch->phase() != Phase::Joining) {
            return nullptr;
        }
        OpenChannel(*ch);
        // The key and limit are not in the join replies.
        context_.Write(Serializer::Mode(ch->name(), {}, {}, context_.Rules()));
        return ch;
    }
    if (ch->phase() != Phase::Open && ch->phase() != Phase::Creating) {
        return nullptr;
    }
    const std::string key = context_.Fold(nick);
    Channel::Member& member = ch->AddMember(key, nick, false);
    RememberUser(m.prefix);
    // Before the names are complete a newcomer is added silently, and FinishNames tells the
    // newcomer together with everyone else.
    if (ch->namesDone && ch->phase() == Phase::Open) {
        context_.facts().MemberAdded(*ch, member, UserName(key), true);
    }
    return nullptr;
}

// Several replies may add to one list until the end line sets namesDone; after that, further names
// are ignored until we enter again.
void Membership::OnNames(const irc::Message& m) {
    Channel* ch = Find(m.param(2));
    if (ch == nullptr || ch->namesDone) {
        return;
    }
    std::string_view names = m.param(3);
    std::size_t pos = 0;
    while ((pos = names.find_first_not_of(' ', pos)) != std::string_view::npos) {
        // The last name has no space behind it, so the missing end is cut to the length. In "@ann
        // bob" the first entry is 0 to 4, then the search starts at 4, finds 5, and the end
        // becomes 8.
        std::size_t end = std::min(names.find(' ', pos), names.size());
        irc::ServerFeatures::NamesEntry entry =
            context_.features().ReadNamesEntry(names.substr(pos, end - pos));
        pos = end;
        const std::string key = context_.Fold(entry.nick);
        if (!entry.user.empty()) {
            userNames_[key] = context_.Text(entry.user);
        }
        // The flag is assigned once more for a member that is there already: a JOIN seen before
        // the names adds its sender as no host.
        ch->AddMember(key, std::string(entry.nick), entry.host).host = entry.host;
    }
}

void Membership::OnEndOfNames(const irc::Message& m) {
    Channel* ch = Find(m.param(1));
    if (ch != nullptr && !ch->namesDone) {
        FinishNames(*ch);
    }
}

// Judges the room by its complete names. We count as having made it when we are its sole member
// and host; a room being created with one more member is told as Exists and left again.
void Membership::FinishNames(Channel& ch) {
    ch.namesDone = true;
    const bool created = ch.phase() == Phase::Creating;
    const bool rejoined = std::exchange(ch.rejoining, false);
    const auto& members = ch.members();
    const bool fresh =
        members.size() == 1 && context_.IsMe(members.front().nick) && members.front().host;
    if (created && !fresh) {
        // Someone was there first: the channel is theirs, not a new one.
        const std::string name = ch.name();
        // Told before CloseChannel resets the channel, and the name is copied above because the
        // PART line needs it after that reset.
        context_.facts().EntryRefused(ch, Facts::Entry::Exists, {}, {});
        CloseChannel(ch);
        context_.Write(Serializer::Part(name, {}, context_.Rules()));
        return;
    }
    // A room made anew, or one entered again that had gone with the server: it gets what it
    // is meant to have. One that others hold waits for its modes.
    if ((created || rejoined) && fresh) {
        // Comes before OpenChannel, so whoever hears that a created room is open already sees its
        // key and limit.
        SetBack(ch);
    } else if (rejoined) {
        ch.comparing = true;
    }
    if (created) {
        OpenChannel(ch);
    }
    // Reached for instance when the user left a joined room before its names were complete: it is
    // Leaving, and its member list is told to nobody.
    if (ch.phase() != Phase::Open) {
        return;
    }
    for (const auto& member : ch.members()) {
        context_.facts().MemberAdded(ch, member, UserName(context_.Fold(member.nick)), false);
    }
    context_.facts().MembersListed(ch);
    // A room joined as its operator (it was empty): our rights are told as a change of them,
    // not only by the member list. A created room is ours from the start.
    if (!created) {
        const Channel::Member* me = ch.FindMember(context_.Fold(context_.server().nickname()));
        if (me != nullptr && me->host) {
            context_.facts().HostChanged(ch, me->nick, true, {});
        }
    }
    // After the member list: a joined room reads a topic before it as its own to push.
    if (ch.topicPending) {
        ch.topicPending = false;
        context_.facts().TopicOnEntry(ch);
    }
}

// Sets just what the room lacks, so a key, limit or topic that is there already stays. A pending
// key "k" and limit 20 give +kl k 20; if the room has a key by now, +l 20 alone.
void Membership::SetBack(Channel& ch) {
    const std::string& wire = ch.name();
    const bool key = !ch.pendingKey.empty() && !ch.hasKey();
    const bool limit = ch.pendingLimit > 0 && ch.limit() <= 0;
    const std::string limitArg = std::to_string(ch.pendingLimit);
    const std::string keyArg = context_.Wire(ch.pendingKey);
    const irc::NameRules rules = context_.Rules();
    if (key && limit) {
        context_.Write(Serializer::Mode(wire, "+kl", {keyArg, limitArg}, rules));
    } else if (key) {
        context_.Write(Serializer::Mode(wire, "+k", {keyArg}, rules));
    } else if (limit) {
        context_.Write(Serializer::Mode(wire, "+l", {limitArg}, rules));
    }
    // Counted from now, not from the server's echo behind the throttle: a host who
    // changes the room at once then takes off the key it was created with.
    if (key) {
        ch.setKey(true, ch.pendingKey);
    }
    if (limit) {
        ch.setLimit(ch.pendingLimit);
    }
    // The topic's echo tells it.
    if (!ch.held.topic.empty() && ch.topic().empty()) {
        context_.Write(Serializer::Topic(wire, context_.Wire(ch.held.topic), rules));
    }
}

// The reply names the modes that are on, so key and limit are cleared first, or one taken off
// meanwhile would seem to stay. The modes stand at index 2, behind our nickname and the channel
// name, and no setter is given because nobody changed anything.
void Membership::ModesReplied(Channel& ch, const std::vector<std::string>& params) {
    ch.setKey(false, std::string());
    ch.setLimit(-1);
    ApplyModes(ch, params, 2, {});
    // The flag is cleared even if the room is no longer open, so the comparison runs once for a
    // rejoin and later replies just update the modes.
    if (!std::exchange(ch.comparing, false) || ch.phase() != Phase::Open) {
        return;
    }
    const Channel::Member* me = ch.FindMember(context_.Fold(context_.server().nickname()));
    if (me != nullptr && me->host) {
        SetBack(ch);
        return;
    }
    // Reached when we are not host and cannot set anything back. A key or limit counts as missing
    // when the room has none at all: a held key "a" where the room now has "b" is not reported.
    const Facts::Missing missing{ch.held.host, !ch.held.key.empty() && !ch.hasKey(),
                                 ch.held.limit > 0 && ch.limit() <= 0,
                                 !ch.held.topic.empty() && ch.topic().empty()};
    if (missing.host || missing.key || missing.limit || missing.topic) {
        context_.facts().RejoinedWithout(ch, missing);
    }
}

void Membership::OnPart(const irc::Message& m) {
    const std::string& nick = m.prefix.nick;
    Channel* ch = Find(m.param(0));
    if (ch == nullptr) {
        return;
    }
    if (context_.IsMe(nick)) {
        // Our PART for a room still being entered closes it without a Parted fact, as it was not
        // open yet.
        if (ch->phase() == Phase::Open || ch->phase() == Phase::Leaving) {
            context_.facts().Parted(*ch);
        }
        CloseChannel(*ch);
        return;
    }
    const std::string key = context_.Fold(nick);
    if (ch->FindMember(key) != nullptr) {
        ch->RemoveMember(key);
        ForgetUserIfGone(key);
        // The record is not tied to this room. If the person is still in another one, MemberNow
        // finds the member there before it looks at the trail.
        Trail(key, {});
        if (ch->phase() == Phase::Open) {
            context_.facts().MemberLeft(*ch, nick);
        }
    }
}

void Membership::OnKick(const irc::Message& m) {
    Channel* ch = Find(m.param(0));
    if (ch == nullptr) {
        return;
    }
    const std::string& kicked = m.param(1);
    const std::string key = context_.Fold(kicked);
    // A kick without a reason reaches us with the kicker's nickname in its place.
    std::string reason = m.params.size() > 2 && m.param(2) != m.prefix.nick
                             ? context_.Text(m.param(2))
                             : std::string();
    const bool me = context_.IsMe(kicked);
    if (!me && ch->FindMember(key) == nullptr) {
        return;  // nobody we know was there
    }
    // Told while the member, or for us the room, is still in place; the removal follows.
    context_.facts().Kicked(*ch, kicked, m.prefix.nick, reason);
    if (me) {
        CloseChannel(*ch);
        return;
    }
    ch->RemoveMember(key);
    ForgetUserIfGone(key);
    Trail(key, {});
    context_.facts().MemberRemoved(*ch, kicked);
}

void Membership::OnQuit(const irc::Message& m) {
    const std::string& nick = m.prefix.nick;
    const std::string key = context_.Fold(nick);
    bool member = false;
    for (auto& [name, ch] : channels_) {
        if (ch->FindMember(key) != nullptr) {
            member = true;
            ch->RemoveMember(key);
            if (ch->phase() == Phase::Open) {
                context_.facts().MemberLeft(*ch, nick);
            }
        }
    }
    if (member) {
        // One record is enough for all rooms, and is made just for someone who was in one.
        Trail(key, {});
    }
    userNames_.erase(key);
}

void Membership::OnNick(const irc::Message& m) {
    const std::string& old = m.prefix.nick;
    const std::string& now = m.param(0);
    const std::string oldKey = context_.Fold(old);
    const std::string nowKey = context_.Fold(now);
    auto known = userNames_.find(oldKey);
    if (known != userNames_.end()) {
        std::string ident = known->second;
        // Erased before the new entry is made, because both keys can be the same: from Bob to BOB
        // the folded name does not change, and erasing afterwards would lose the user id.
        userNames_.erase(known);
        userNames_[nowKey] = ident;
    }
    // The link has taken our new nickname already.
    if (context_.IsMe(now)) {
        context_.facts().OwnNicknameChanged(old, now);
    } else if (InAnyChannel(oldKey)) {
        // Checked before the loop below renames the member, after which no room would know the old
        // key.
        Trail(oldKey, now);
    }
    // Our own new name too, so that the member lists show it.
    for (auto& [name, ch] : channels_) {
        if (ch->FindMember(oldKey) == nullptr) {
            continue;
        }
        ch->RenameMember(oldKey, nowKey, now);
        if (ch->phase() == Phase::Open) {
            context_.facts().MemberRenamed(*ch, old, now);
        }
    }
}

// Empty for a change made by a server. Otherwise the view points into the prefix, so it lasts no
// longer than the message.
std::string_view Membership::Setter(const irc::Prefix& p) {
    return p.isServer() ? std::string_view() : std::string_view(p.nick);
}

void Membership::OnMode(const irc::Message& m) {
    if (Channel* ch = Find(m.param(0))) {
        ApplyModes(*ch, m.params, 1, Setter(m.prefix));
    }
}

// first is the index of the mode letters, and their arguments follow. For a MODE line "#a +o bob"
// it is 1, which leaves bob as the argument; a mode reply has one more parameter in front. Key and
// limit changes are stored without a fact of their own.
void Membership::ApplyModes(Channel& ch, const std::vector<std::string>& params, std::size_t first,
                            std::string_view by) {
    if (first >= params.size()) {
        return;
    }
    std::vector<std::string> args(params.begin() + std::ptrdiff_t(first) + 1, params.end());
    using Kind = irc::ServerFeatures::ModeChange::Kind;
    for (const auto& change : context_.features().Walk(params[first], args)) {
        if (change.kind == Kind::Member) {
            if (!change.hostRank) {
                continue;
            }
            Channel::Member* member = ch.FindMember(context_.Fold(change.arg));
            if (member == nullptr) {
                continue;  // only members have modes
            }
            member->host = change.adding;
            // Before the names are complete the flag is just stored, since the member list that
            // FinishNames tells will carry it.
            if (ch.phase() == Phase::Open && ch.namesDone) {
                context_.facts().HostChanged(ch, change.arg, change.adding, by);
            }
        } else if (change.kind == Kind::Key) {
            ch.setKey(change.adding, change.adding ? context_.Text(change.arg) : std::string());
        } else if (change.kind == Kind::Limit) {
            // A limit that cannot be read as a number is stored as -1, the same as none.
            ch.setLimit(change.adding ? irc::ReadNumber<int>(change.arg).value_or(-1) : -1);
        }
    }
}

void Membership::OnTopicReply(const irc::Message& m) {
    if (Channel* ch = Find(m.param(1))) {
        std::string topic = context_.Text(irc::WithoutFormatting(m.param(2)));
        // A topic reply counts only while entering. It is kept as pending, and FinishNames tells
        // it after the member list.
        if (!ch->namesDone) {
            ch->setTopic(topic);
            ch->topicPending = !topic.empty();
        }
    }
}

void Membership::OnTopic(const irc::Message& m) {
    Channel* ch = Find(m.param(0));
    if (ch == nullptr) {
        return;
    }
    std::string topic = context_.Text(irc::WithoutFormatting(m.param(1)));
    // Compared without formatting, so a change of colours alone is not told.
    if (topic == ch->topic()) {
        return;
    }
    ch->setTopic(topic);
    if (!ch->namesDone) {
        ch->topicPending = true;
        return;
    }
    if (ch->phase() == Phase::Open) {
        context_.facts().TopicChanged(*ch, Setter(m.prefix), topic);
    }
}

void Membership::OnChannelRefused(const irc::Message& m) {
    namespace err = irc::err;
    const std::string& name = m.param(1);
    std::string why = context_.Text(m.last());
    Channel* ch = Find(name);
    Phase phase = ch != nullptr ? ch->phase() : Phase::Idle;
    // While we enter the room, a refusal is our entry's even when the listing waits for the
    // room's modes too: the user waits for the entry, and the modes have an answer of their
    // own to come.
    if (!Entering(name)) {
        // ch may be null here. Past this point Entering has found the channel, which is why it is
        // used below without a check.
        context_.facts().NameRefused(ch, name, why);
        return;
    }
    const std::string& c = m.command;
    Facts::Entry refusal = Facts::Entry::Other;
    // The four codes excepted here concern the name or the number of rooms we are in. Any other
    // refusal means the room exists: a wrong key is told as Exists when creating, but as
    // PasswordNeeded when joining.
    if (phase == Phase::Creating && c != err::kBadChanMask && c != err::kBadChanName &&
        c != err::kTooManyChannels && c != err::kNoSuchChannel) {
        // It could not be entered because it is there, with a key, a limit or a ban.
        refusal = Facts::Entry::Exists;
    } else if (c == err::kChannelIsFull && irc::ReadRefusalMode(why).value_or('l') == 'l') {
        // Full, unless the server's words name another mode (ngIRCd's +R comes as 471).
        refusal = Facts::Entry::Full;
    } else if (c == err::kBannedFromChan) {
        refusal = Facts::Entry::Banned;
    } else if (c == err::kBadChannelKey) {
        refusal = Facts::Entry::PasswordNeeded;
    }
    context_.facts().EntryRefused(*ch, refusal, name, why);
    // Whoever holds this channel learns it closed.
    CloseChannel(*ch);
}

void Membership::OnNoSuchNick(const irc::Message& m) {
    context_.facts().NoSuchNickname(m.param(1));
}

void Membership::OnUserOnChannel(const irc::Message& m) {
    context_.facts().AlreadyOnChannel(Find(m.param(2)), m.param(1));
}

void Membership::OnOtherError(const irc::Message& m) {
    const std::string& name = m.param(1);
    // The name need not be a channel we are in, so the listener may get a null channel and has the
    // name to go by.
    context_.facts().RequestRefused(Find(name), name, context_.Text(m.last()));
}

}  // namespace chatpr::client
