/*
 * Carries the control's calls into the IRC session and posts events back to it. An operation puts
 * the names it was given into IRC form, in most cases through the name book, and calls the
 * session, whose refusals come out as DispatchError. Sent notes, chat and whispers are logged only
 * after the session call has returned, so a refused one leaves no log line. The helpers at the end
 * serve the other direction: they turn wire names into shown ones, build event arguments and write
 * logs, where a failed write becomes an error event.
 */
#include "chatpr/Adapter.h"

#include <optional>

#include "chatpr/ChannelForm.h"
#include "chatpr/ErrorText.h"
#include "chatpr/NickForm.h"
#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Markers.h"
#include "platform/mschatpr/Errors.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"

namespace chatpr {

using automation::DispatchError;
using automation::Variant;
using client::Refused;
using Phase = client::Channel::Phase;

// Members are built in the order the class declares them: settings_ before session_, which takes
// it, and session_ before names_, which takes its features. Keep that order when adding members.
Adapter::Adapter(automation::ConnectionPoint& events, client::LinkFactory links)
    : events_(events),
      session_(*this, settings_, std::move(links)),
      names_(session_.features(), settings_.encoding, [this](const std::string& shown) {
          // The name book asks about a shown name while the membership is asked by wire name,
          // hence the way back through Wire. The lambda uses names_ itself, so it can run only
          // once names_ is built.
          return session_.membership().InUse(names_.Wire(shown));
      }) {}

Adapter::~Adapter() = default;

// Only some refusals quote `named`, so callers may pass it empty where those cannot arise. A null
// ch gives an empty room name in the text.
DispatchError Adapter::Failure(const Refused& r, const ChannelObject* ch, std::string_view named) {
    switch (r.why()) {
        case Refused::Why::NotConnected:
            return DispatchError::Raised(code::kNotConnected, describe::NotConnected());
        case Refused::Why::NotOpen:
            return DispatchError::Raised(code::kChannelRefused,
                                         describe::ChannelNotOpen(ch != nullptr ? ch->Name() : ""));
        case Refused::Why::Unsendable:
            return DispatchError::Raised(code::kBadArgument, describe::CannotSend(r.line()));
        case Refused::Why::BadAddress:
            return DispatchError::Raised(code::kBadArgument, describe::BadServerAddress(named));
        case Refused::Why::BadNickname:
            return DispatchError::Raised(code::kBadNickname, describe::BadNickname(named));
        case Refused::Why::ChannelInUse:
            return DispatchError::Raised(code::kChannelRefused,
                                         describe::ObjectInUse(ch != nullptr ? ch->Name() : ""));
        case Refused::Why::NameTaken:
            return DispatchError::Raised(code::kChannelRefused, describe::AlreadyIn(named));
        case Refused::Why::BadChannelName:
            return DispatchError::Raised(code::kChannelRefused, describe::BadChannelName(named));
        case Refused::Why::BadKey:
            return DispatchError::Raised(code::kBadArgument, describe::BadPassword());
        case Refused::Why::TooMuchWaiting:
            return DispatchError::Raised(code::kTooMuchToSend,
                                         describe::TooMuchToSend(client::kMaxWaitingText / 1024));
    }
    // Reached only by a reason that has no case above. Leaving out a default label lets compilers
    // warn when a new reason is added.
    return DispatchError::Raised(code::kBadArgument, describe::Refused());
}

// Only Refused is translated; other exceptions, a DispatchError among them, pass through
// unchanged. `named` is a view and must outlive the call, since it is read after the call has
// thrown.
template <typename Call>
void Adapter::Guard(const ChannelObject* ch, std::string_view named, Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const Refused& r) {
        throw Failure(r, ch, named);
    }
}

// Takes "_N_" to N, then to the name book's bytes for N. SendNote and the whisper branch of Send
// do these two steps themselves because they also need the middle form for Keep and the log.
std::string Adapter::WireNick(std::string_view controlNick) const {
    return names_.Wire(IrcNickFromWire(controlNick));
}

// ---- the control ---------------------------------------------------------------------

void Adapter::Login(std::string_view server, std::string_view wireNick, std::string_view userName) {
    std::string nick = IrcNickFromWire(wireNick);
    try {
        session_.Login(server, nick, userName);
    } catch (const Refused& r) {
        // A bad address must quote the server and other reasons the nickname. Guard takes one
        // fixed name, so Login has its own catch.
        throw Failure(r, nullptr, r.why() == Refused::Why::BadAddress ? server : nick);
    }
}

void Adapter::ListChannels() {
    Guard(nullptr, {}, [&] { session_.listings().ListChannels(); });
}

void Adapter::ListUsers(const ItemCollection* query) {
    // Checked before the query is read, so a missing connection is reported first.
    Guard(nullptr, {}, [&] { session_.RequireConnection(); });
    // Stays "*" when there is no query, no "Channels" item, or the item yields no text or empty
    // text.
    std::string mask = "*";
    if (query != nullptr) {
        if (const Variant* channels = query->Find("Channels")) {
            const Variant& v = channels->Deref();
            std::optional<std::string> first;
            // Of a non-empty array only the first element counts: one holding "a" and "b" asks for
            // "a". An empty array goes to TextOf as it is.
            if (v.type() == automation::VarType::Array && !v.array().empty()) {
                first = automation::TextOf(v.array().front());
            } else {
                first = automation::TextOf(v);
            }
            if (first && !first->empty()) {
                mask = *first;
            }
        }
    }
    Guard(nullptr, {}, [&] { session_.listings().ListUsers(WireChannel(mask)); });
}

void Adapter::ChangeNickname(std::string_view wireNick) {
    std::string nick = IrcNickFromWire(wireNick);
    Guard(nullptr, nick, [&] { session_.ChangeNickname(nick); });
}

void Adapter::SendNote(std::string_view text, std::string_view recipient) {
    Guard(nullptr, {}, [&] { session_.RequireConnection(); });
    const std::string nick = IrcNickFromWire(recipient);
    const std::string target = names_.Wire(nick);
    if (target.empty()) {
        throw DispatchError::Raised(code::kNoSuchNickname,
                                    DescribeError(code::kNoSuchNickname, recipient));
    }
    // Kept before sending, so the nickname stays kept even if the session then refuses the note.
    names_.Keep(nick);
    Guard(nullptr, {}, [&] { session_.messages().SendNote(target, text); });
    LogWith(nick, ChatLog::Said(Ours(), text));
}

// ---- the channel objects -------------------------------------------------------------

void Adapter::Create(ChannelObject& ch, std::string_view name, std::string_view key,
                     std::int32_t mode, std::int32_t capacity) {
    // Only the kind bits decide. For a kind other than private the key is dropped and an empty one
    // is passed.
    const bool isPrivate = (mode & mschatpr::channel::kKind) == mschatpr::channel::kPrivate;
    try {
        session_.membership().Create(ch, WireChannel(name), isPrivate ? key : "", capacity);
    } catch (const Refused& r) {
        // Failure would answer kChannelRefused here. This branch raises kNameExists instead, with
        // the description that belongs to kChannelExists.
        if (r.why() == Refused::Why::NameTaken) {
            // The control words this one itself.
            throw DispatchError::Raised(code::kNameExists,
                                        DescribeError(code::kChannelExists, name));
        }
        throw Failure(r, &ch, name);
    }
    // Set only after the session has accepted the call; a refusal throws first and leaves the
    // shown name as it was.
    ch.setShownName(std::string(name));
}

void Adapter::Join(ChannelObject& ch, std::string_view name, std::string_view key) {
    Guard(&ch, name, [&] { session_.membership().Join(ch, WireChannel(name), key); });
    ch.setShownName(std::string(name));
}

void Adapter::Leave(ChannelObject& ch) {
    Guard(&ch, {}, [&] { session_.membership().Leave(ch); });
}

void Adapter::Send(ChannelObject& ch, std::int32_t type, std::string_view text,
                   std::string_view recipient) {
    // Comes before the type is looked at, so a room that is not open is reported even when the
    // type is unknown too.
    RequireOpen(ch);
    if (type == mschatpr::message::kChat) {
        Guard(&ch, {}, [&] { session_.messages().SendChat(ch, text); });
        std::string logged;
        // The session got the whole text in one call; this loop only builds the log entry. The
        // colour prefix is cut first so that ReadMeCommand sees the start of the line proper. Two
        // lines give "first\nsecond", with no break in front, and go to the log in a single write.
        for (std::string_view line : irc::SplitLines(text)) {
            line.remove_prefix(irc::ColourPrefixLength(line));
            auto acted = irc::ReadMeCommand(line);
            logged += (logged.empty() ? "" : "\n") +
                      (acted ? ChatLog::Acted(Ours(), *acted) : ChatLog::Said(Ours(), line));
        }
        LogRoom(ch, logged);
    } else if (type == mschatpr::message::kWhisper) {
        const std::string nick = IrcNickFromWire(recipient);
        const std::string target = names_.Wire(nick);
        if (target.empty()) {
            throw DispatchError::Raised(code::kNoSuchNickname,
                                        DescribeError(code::kNoSuchNickname, recipient));
        }
        names_.Keep(nick);
        Guard(&ch, {}, [&] { session_.messages().SendWhisper(ch, target, text); });
        // Logged in the private conversation with the nickname, not in the room's log. The bracket
        // keeps the room: "hi" whispered in #den is logged as "[#den] hi".
        LogWith(nick, ChatLog::Said(Ours(), "[" + IrcName(ch) + "] " + std::string(text)));
    } else {
        throw DispatchError::Raised(code::kBadArgument, describe::UnknownMessageType(type));
    }
}

void Adapter::Invite(ChannelObject& ch, std::string_view nick) {
    Guard(&ch, {}, [&] { session_.membership().Invite(ch, WireNick(nick)); });
}

void Adapter::RequestUserName(ChannelObject& ch, std::string_view wireNick) {
    Guard(&ch, {}, [&] { session_.listings().RequestUserName(ch, WireNick(wireNick)); });
}

void Adapter::SetMemberModes(ChannelObject& ch, std::int32_t modes, std::string_view nick) {
    RequireOpen(ch);
    // At least one of the two bits is required. When both are set, host wins, because only kHost
    // is read below.
    if ((modes & (mschatpr::member::kHost | mschatpr::member::kOrdinary)) == 0) {
        throw DispatchError::Raised(code::kBadArgument, describe::UnknownMemberModes(modes));
    }
    const bool host = (modes & mschatpr::member::kHost) != 0;
    Guard(&ch, {}, [&] { session_.membership().SetHost(ch, WireNick(nick), host); });
}

void Adapter::Ban(ChannelObject& ch, std::string_view nick) {
    RequireOpen(ch);
    const std::string target = WireNick(nick);
    // Tested here so that an empty target does not reach the session's Ban and the error can quote
    // the nickname as the control wrote it.
    if (target.empty()) {
        throw DispatchError::Raised(code::kNoSuchNickname,
                                    DescribeError(code::kNoSuchNickname, nick));
    }
    Guard(&ch, {}, [&] { session_.membership().Ban(ch, target); });
}

void Adapter::Kick(ChannelObject& ch, std::string_view nick, std::string_view reason) {
    Guard(&ch, {}, [&] { session_.membership().Kick(ch, WireNick(nick), reason); });
}

void Adapter::SetTopic(ChannelObject& ch, std::string_view topic) {
    Guard(&ch, {}, [&] { session_.membership().SetTopic(ch, topic); });
}

void Adapter::SetLimit(ChannelObject& ch, std::int32_t limit) {
    Guard(&ch, {}, [&] { session_.membership().SetLimit(ch, limit); });
}

void Adapter::SetKeyword(ChannelObject& ch, std::string_view key) {
    Guard(&ch, {}, [&] { session_.membership().SetKeyword(ch, key); });
}

void Adapter::SetPublic(ChannelObject& ch) {
    Guard(&ch, {}, [&] { session_.membership().SetPublic(ch); });
}

// Throws if the session refuses and otherwise just returns. Send, SetMemberModes and Ban call it
// first, so this failure comes ahead of their argument errors.
void Adapter::RequireOpen(ChannelObject& ch) const {
    Guard(&ch, {}, [&] { session_.membership().RequireOpen(ch); });
}

void Adapter::Forget(ChannelObject& ch) {
    // An idle or suspended channel has its log left alone. Open and Leaving get a closing "left"
    // line; the remaining phases close the log without one. This depends on the phase, so it runs
    // before the session's Forget.
    if (ch.phase() != Phase::Idle && ch.phase() != Phase::Suspended) {
        if (ch.phase() == Phase::Open || ch.phase() == Phase::Leaving) {
            LogRoom(ch, ChatLog::Left(Ours()));
        }
        // The key must be formed as in LogWith, the folded IRC name, or a different log would be
        // closed.
        log_.Close(session_.Fold(IrcName(ch)));
    }
    Guard(&ch, {}, [&] { session_.membership().Forget(ch); });
}

// ---- what the facts share ------------------------------------------------------------

std::string Adapter::ShownNick(std::string_view wire) {
    // The reverse of WireNick, in reverse order: the name book first, then the control's form.
    return WireNickFromIrc(Shown(wire));
}

std::string Adapter::ShownChannel(std::string_view wire) {
    return ControlChannelFromIrc(Shown(wire), session_.features().channelTypes());
}

// The channel types are asked of the session on each call and not stored, so a change in its
// features takes effect at once.
std::string Adapter::WireChannel(std::string_view controlName) const {
    return names_.Wire(IrcChannelFromControl(controlName, session_.features().channelTypes()));
}

// Skips the name book: the result is for logs and holds the name as shown, not its wire bytes. Use
// WireChannel for names sent to the server.
std::string Adapter::IrcName(ChannelObject& ch) const {
    return IrcChannelFromControl(ch.Name(), session_.features().channelTypes());
}

void Adapter::Post(automation::DispId id, automation::EventArgs args) {
    events_.Post(id, std::move(args));
}

// The event takes three arguments, the last an empty Variant. Widening from 16 unsigned bits keeps
// codes positive: 0x8000 arrives as 32768.
void Adapter::PostError(std::uint16_t c, std::string description) {
    Post(mschatpr::event::kError,
         automation::EventArgs().Add(std::int32_t(c)).Add(description).Add(Variant()));
}

// ch must really be a ChannelObject, since ObjectOf casts without a check.
void Adapter::PostChannelError(client::Channel& ch, std::uint16_t c, std::string description) {
    Post(mschatpr::event::kChannelError,
         automation::EventArgs()
             .Add(automation::Ref<automation::Dispatch>(&ObjectOf(ch)))
             .Add(std::int32_t(c))
             .Add(description));
}

// Only one of the two codes is used: channelCode with a channel, c without.
void Adapter::PostRefusal(client::Channel* ch, std::uint16_t channelCode, std::uint16_t c,
                          std::string description) {
    if (ch != nullptr) {
        PostChannelError(*ch, channelCode, std::move(description));
    } else {
        PostError(c, std::move(description));
    }
}

void Adapter::LogRoom(client::Channel& ch, const std::string& lines) {
    LogWith(IrcName(ObjectOf(ch)), lines);
}

// Folding lets spellings of a name that fold alike share one log. A failed write is posted, not
// thrown, because the message may already have been sent and the call should not fail for its log.
void Adapter::LogWith(std::string_view name, const std::string& lines) {
    log_.Write(session_.Fold(name), lines);
    if (auto failure = log_.TakeFailure()) {
        PostError(code::kLogFailed, *failure);
    }
}

}  // namespace chatpr
