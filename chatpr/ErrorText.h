// Error codes of the component's error events and failures, and their descriptions, all in
// Korean (CP949). The control takes the channel or nickname out of a description from a
// fixed byte position up to the next apostrophe, so every description of a code the control
// reads puts its name exactly there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chatpr/client/Facts.h"
#include "chatpr/client/Link.h"
#include "chatpr/irc/Serializer.h"
#include "platform/mschatpr/Errors.h"

namespace chatpr {

namespace code = mschatpr::code;

// The description for a code that names a channel or nickname (wire form, CP949). A name
// holding an apostrophe would end early at the control; it is cut there, the rest is lost
// only in the message, never in the event.
std::string DescribeError(std::uint16_t code, std::string_view name);

// The description of a refusal that the control shows as it stands: the server's own text
// after our short lead-in.
std::string DescribeRefusal(std::string_view what, std::string_view serverText);

// The component's other descriptions. Names and texts in are CP949.
namespace describe {
std::string NotConnected();
std::string ChannelNotOpen(std::string_view channel);
std::string CannotSend(irc::LineError why);
std::string BadServerAddress(std::string_view server);
std::string BadNickname(std::string_view nick);
std::string BadChannelName(std::string_view channel);
std::string BadPassword();
// The server is named with its port ("127.0.0.1:6667", "[::1]:6697").
std::string CannotConnect(std::string_view host, std::uint16_t port);
// Why a login whose nickname the server refused was given up: no other came.
std::string NoNewNickname();
std::string ServerClosed(std::string_view host, std::uint16_t port);
std::string ConnectionLost(std::string_view host, std::uint16_t port);
std::string ServerRefusedName(std::string_view name);
std::string CannotJoin(std::string_view channel);
std::string RefusedOn(std::string_view channel);
std::string Refused();
std::string ObjectInUse(std::string_view channel);
std::string AlreadyIn(std::string_view channel);
std::string UnknownMessageType(std::int32_t type);
std::string UnknownMemberModes(std::int32_t modes);
std::string UnknownNoteKind(std::int32_t kind);
std::string UnknownEncoding(std::string_view name);
std::string NoChannelProperty(std::string_view name);
std::string NoMemberProperty(std::string_view name);
std::string NoChannelObject(std::int32_t number);
std::string NoItem(std::string_view name);
// A call the automation runtime refused (its status code): wrong count, wrong type...
std::string BadCall(std::int32_t scode);
std::string TooMuchToSend(std::size_t limitKilobytes);
// What was not sent comes after the first CR LF; the whisper's recipient (as the control
// wrote it) where mschatpr::NameStart says.
std::string NotSent(std::string_view text);
std::string WhisperNotSent(std::string_view wireNick, std::string_view text);
std::string NoteNotSent(std::string_view nick, std::string_view text);
// Written before the connection ended, never confirmed: it is not known whether they came.
std::string MaybeSent(std::string_view text);
std::string WhisperMaybeSent(std::string_view wireNick, std::string_view text);
std::string NoteMaybeSent(std::string_view nick, std::string_view text);
// A chat line (nick empty) or a whisper to nick in a room that closed with the connection,
// told in a box: the room named, then the text after the first CR LF.
std::string NotSentInRoom(std::string_view room, std::string_view nick, std::string_view text,
                          bool maybeArrived);
// What a room entered again lacks ("방장 권한, 암호" ...) after the first CR LF.
std::string RejoinedWithout(const client::Facts::Missing& missing);
// How many texts of each kind, never sent and sent unconfirmed.
std::string NotSentCount(const client::Facts::UnsentCount& notSent,
                         const client::Facts::UnsentCount& unknown = {});
// How a connection ended, in the user's words: the server's or the system's own where they
// said something (Qt's texts are English), ours otherwise.
std::string Closed(const client::Link::CloseDetail& detail);
}  // namespace describe

}  // namespace chatpr
