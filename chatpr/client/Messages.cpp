#include "chatpr/client/Messages.h"

#include "chatpr/client/Context.h"
#include "chatpr/client/Membership.h"
#include "chatpr/client/Refused.h"
#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Markers.h"
#include "chatpr/irc/Splitter.h"

namespace chatpr::client {

using irc::Serializer;
using Phase = Channel::Phase;

namespace {

// A whisper names its channel in this client tag.
constexpr std::string_view kChannelContextTag = "+draft/channel-context";

}  // namespace

Messages::Messages(Context& context, Membership& members)
    : context_(context),
      members_(members),
      notes_([this](const std::string& sender, const std::string& text) {
          context_.facts().Note(sender, text, false);
      }) {}

void Messages::Connecting() {
    notes_.setPatience(context_.settings().noteAssembly);
}

void Messages::FlushNotes() {
    notes_.Flush(true);
}

// ---- incoming ------------------------------------------------------------------------

void Messages::OnPrivmsg(const irc::Message& m) {
    const std::string& sender = m.prefix.nick;
    irc::CtcpReading reading = irc::ReadCtcp(m.param(1));
    if (reading.kind == irc::CtcpReading::Kind::Query) {
        return;  // other client queries are not messages
    }
    const bool action = reading.kind == irc::CtcpReading::Kind::Action;
    std::string plain = irc::WithoutFormatting(reading.text);  // still wire bytes
    std::string body = context_.Text(plain);
    members_.RememberUser(m.prefix);
    Facts& facts = context_.facts();
    if (context_.features().IsChannel(m.param(0))) {
        Channel* ch = members_.Find(m.param(0));
        if (ch != nullptr && ch->phase() == Phase::Open) {
            facts.RoomMessage(*ch, sender, body, action);
        }
        return;
    }
    // A note or a whisper can be answered as long as it is shown.
    facts.Conversing(sender);
    // "[#channel] text": the room of a whisper, read in the bytes its name came in.
    std::string marked;
    Channel* markedRoom = nullptr;
    std::string_view afterMark;
    if (auto channel = irc::ReadWhisperMark(plain, &afterMark); channel && !action) {
        markedRoom = members_.Find(*channel);
        marked = context_.Text(afterMark);
    }
    if (auto context = m.tag(kChannelContextTag)) {
        Channel* ch = members_.Find(*context);
        if (ch != nullptr && ch->phase() == Phase::Open) {
            // The same room in front of the text is there for ordinary clients.
            facts.Whisper(*ch, sender, markedRoom == ch ? marked : body, action);
            return;
        }
    }
    if (auto note = m.tag(kNoteTag); note && !action) {
        std::string_view id;
        if (auto part = irc::ReadNoteTag(*note, &id)) {
            // A part that was only a blank stands for an empty line.
            notes_.Add(context_.Fold(sender), sender, id, *part,
                       m.tag(kNoteContinuesTag).has_value(), body == " " ? "" : body);
            return;
        }
    }
    // Without tags: a marked text from a member of that channel is a whisper there.
    if (markedRoom != nullptr && markedRoom->phase() == Phase::Open &&
        markedRoom->FindMember(context_.Fold(sender)) != nullptr) {
        facts.Whisper(*markedRoom, sender, marked, false);
        return;
    }
    std::string_view rest;
    if (auto part = action ? std::nullopt : irc::ReadPartMarker(body, &rest)) {
        notes_.Add(context_.Fold(sender), sender, "", *part, false, std::string(rest));
        return;
    }
    facts.Note(sender, body, action);
}

void Messages::OnInvite(const irc::Message& m) {
    if (!context_.IsMe(m.param(0))) {
        return;
    }
    members_.RememberUser(m.prefix);
    context_.facts().Invited(m.param(1), m.prefix.nick,
                             m.prefix.user.empty() ? std::string() : context_.Text(m.prefix.user));
}

// ---- outgoing ------------------------------------------------------------------------

void Messages::SendChat(Channel& ch, std::string_view text) {
    members_.RequireOpen(ch);
    SendText(ch.name(), irc::NameKind::Channel, text, {}, "",
             {SentText::Kind::Chat, ch.Keep(), {}, {}, {}});
}

void Messages::SendWhisper(Channel& ch, std::string_view nick, std::string_view text) {
    members_.RequireOpen(ch);
    // The room goes in front of the text always: a server passes the tag only to clients
    // that asked for message tags, and ordinary clients mostly have not.
    irc::Serializer::Tags tags;
    if (context_.HasTags()) {
        tags.emplace_back(std::string(kChannelContextTag), ch.name());
    }
    SendText(nick, irc::NameKind::Nickname, text, tags, irc::WhisperMark(ch.name()),
             {SentText::Kind::Whisper, ch.Keep(), std::string(nick), {}, {}});
}

void Messages::SendNote(std::string_view nick, std::string_view text) {
    context_.RequireConnection();
    std::size_t budget = irc::TextBudget("PRIVMSG", nick, context_.link().ownPrefixLength());
    budget = budget > NoteAssembler::kMarkerRoom + 4 ? budget - NoteAssembler::kMarkerRoom : 4;
    std::vector<irc::OutLine> out;
    SentText sent{SentText::Kind::Note, {}, std::string(nick), std::string(text), {}};
    for (auto& part : notes_.Cut(text, budget, context_.settings().encoding, context_.HasTags())) {
        out.push_back(Serializer::WithTags(
            part.tags,
            Serializer::Privmsg(nick, part.body, irc::NameKind::Nickname, context_.Rules())));
        if (!out.back().ok()) {
            context_.Write(out.back());  // raises
        }
        sent.pieces.push_back({});
    }
    WriteText(out, std::move(sent));
}

void Messages::SendText(std::string_view target, irc::NameKind kind, std::string_view cp949,
                        const Serializer::Tags& tags, std::string_view wirePrefix, SentText sent) {
    std::size_t budget = irc::TextBudget("PRIVMSG", target, context_.link().ownPrefixLength());
    budget = budget > wirePrefix.size() + 4 ? budget - wirePrefix.size() : 4;
    std::vector<irc::OutLine> lines;
    for (std::string_view line : irc::SplitLines(cp949)) {
        std::string wire = context_.Wire(irc::WithoutCtcp(line));
        // A chat line's colour is the whole line's: each piece carries it, for those who
        // show each piece as a line of its own.
        std::string colour;
        bool action = false;
        if (kind == irc::NameKind::Channel) {
            colour = wire.substr(0, irc::ColourPrefixLength(wire));
            wire.erase(0, colour.size());
            if (auto acted = irc::ReadMeCommand(wire)) {
                action = true;
                wire = std::string(*acted);
                // "/me /red text": the action's own colour, on every piece as well.
                if (colour.empty()) {
                    colour = wire.substr(0, irc::ColourPrefixLength(wire));
                    wire.erase(0, colour.size());
                }
            }
        }
        const std::size_t framing = colour.size() + (action ? irc::kActionFraming : 0);
        std::size_t room = budget > framing + 4 ? budget - framing : 4;
        std::vector<std::string> pieces = irc::SplitText(wire, room, context_.settings().encoding);
        if (pieces.empty()) {
            // An empty text still goes.
            pieces.push_back(colour.empty() && !action ? " " : "");
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::string said = colour + pieces[i];
            lines.push_back(Serializer::WithTags(
                tags, Serializer::Privmsg(
                          target, std::string(wirePrefix) + (action ? irc::Action(said) : said),
                          kind, context_.Rules())));
            if (!lines.back().ok()) {
                context_.Write(lines.back());  // raises
            }
            sent.pieces.push_back({0, context_.Text(pieces[i]), i == 0});
        }
    }
    WriteText(lines, std::move(sent));
}

void Messages::WriteText(const std::vector<irc::OutLine>& lines, SentText sent) {
    std::size_t bytes = 0;
    for (const auto& line : lines) {
        bytes += line.bytes().size();
    }
    Link& link = context_.link();
    if (link.queuedTextBytes() + bytes > kMaxWaitingText) {
        throw Refused(Refused::Why::TooMuchWaiting);
    }
    // What the server has confirmed whole is forgotten.
    const std::uint64_t first = link.firstUnconfirmed();
    while (!sent_.empty() && (first == 0 || sent_.front().pieces.empty() ||
                              sent_.front().pieces.back().number < first)) {
        sent_.pop_front();
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sent.pieces[i].number = nextNumber_++;
        link.Send(lines[i], sent.pieces[i].number);
    }
    sent_.push_back(std::move(sent));
}

void Messages::ReportUnconfirmed(bool keepRooms) {
    const std::uint64_t first = context_.link().firstUnconfirmed();
    const std::uint64_t unwritten = context_.link().firstUnwritten();
    auto sent = std::move(sent_);
    sent_.clear();
    if (first == 0) {
        return;
    }
    using Unsent = Facts::Unsent;
    Facts::UnsentCount notSent;
    Facts::UnsentCount unknown;
    for (const SentText& text : sent) {
        // What went out may have arrived; what never went did not.
        std::string parts[2];
        bool any[2] = {false, false};
        for (const auto& piece : text.pieces) {
            if (piece.number < first) {
                continue;
            }
            const int never = unwritten != 0 && piece.number >= unwritten ? 1 : 0;
            if (any[never] && piece.newLine) {
                parts[never] += "\r\n";
            }
            parts[never] += piece.text;
            any[never] = true;
        }
        if (text.kind == SentText::Kind::Note && (any[0] || any[1])) {
            // A note is one piece of writing: the part that came would only puzzle.
            const bool written = !any[1];
            ++(written ? unknown : notSent).notes;
            context_.facts().NotSent(
                {Unsent::Kind::Note, nullptr, text.recipient, text.note, written});
            continue;
        }
        for (int never : {0, 1}) {
            if (!any[never]) {
                continue;
            }
            Facts::UnsentCount& count = never ? notSent : unknown;
            const bool whisper = text.kind == SentText::Kind::Whisper;
            ++(whisper ? count.whispers : count.chatLines);
            context_.facts().NotSent({whisper ? Unsent::Kind::Whisper : Unsent::Kind::Chat,
                                      text.channel.get(), text.recipient, parts[never], never == 0,
                                      !Membership::Waits(*text.channel, keepRooms)});
        }
    }
    if (notSent.total() + unknown.total() > 0) {
        context_.facts().NotSentCount(notSent, unknown);
    }
}

}  // namespace chatpr::client
