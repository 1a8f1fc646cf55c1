// The numeric replies the component reads, by their names in RFC 1459 and RFC 2812 (and the
// few that servers added since).
#pragma once

#include <string_view>

namespace chatpr::irc {

namespace rpl {
// The codes are text, not integers, so they compare directly with Message::command, leading zeros
// included.
inline constexpr std::string_view kWelcome = "001";
// ParseLine demands no parameters of this one, nor of kListEnd and kEndOfMotd, so a reader must be
// ready for missing ones.
inline constexpr std::string_view kMyInfo = "004";
inline constexpr std::string_view kISupport = "005";
inline constexpr std::string_view kAway = "301";
inline constexpr std::string_view kWhoisUser = "311";
// Ends a run of kWhoReply lines; a query that matches nobody brings this line alone.
inline constexpr std::string_view kEndOfWho = "315";
inline constexpr std::string_view kEndOfWhois = "318";
inline constexpr std::string_view kList = "322";
inline constexpr std::string_view kListEnd = "323";
inline constexpr std::string_view kChannelModeIs = "324";
inline constexpr std::string_view kNoTopic = "331";
inline constexpr std::string_view kTopic = "332";
inline constexpr std::string_view kTopicWhoTime = "333";
inline constexpr std::string_view kInviting = "341";
inline constexpr std::string_view kWhoReply = "352";
// A channel's names may be spread over several of these; the list is whole only at kEndOfNames.
inline constexpr std::string_view kNamReply = "353";
inline constexpr std::string_view kEndOfNames = "366";
// A server without a message of the day sends err::kNoMotd instead, so code that waits for the end
// of the greeting has to take either.
inline constexpr std::string_view kEndOfMotd = "376";
}  // namespace rpl

namespace err {
inline constexpr std::string_view kNoSuchNick = "401";
inline constexpr std::string_view kNoSuchChannel = "403";
inline constexpr std::string_view kCannotSendToChan = "404";
inline constexpr std::string_view kTooManyChannels = "405";
// This one, kNoMotd, kNoNicknameGiven, kKeySet, kBadChanName and kSecureOnlyChan have no entry in
// the parser's kParamRules either.
inline constexpr std::string_view kUnknownCommand = "421";
inline constexpr std::string_view kNoMotd = "422";
inline constexpr std::string_view kNoNicknameGiven = "431";
inline constexpr std::string_view kErroneousNickname = "432";
inline constexpr std::string_view kNicknameInUse = "433";
inline constexpr std::string_view kNickCollision = "436";
inline constexpr std::string_view kUserNotInChannel = "441";
inline constexpr std::string_view kNotOnChannel = "442";
inline constexpr std::string_view kUserOnChannel = "443";
inline constexpr std::string_view kKeySet = "467";
// The code alone does not prove a full room; ReadRefusalMode looks for the mode in the server's
// text.
inline constexpr std::string_view kChannelIsFull = "471";
inline constexpr std::string_view kInviteOnlyChan = "473";
inline constexpr std::string_view kBannedFromChan = "474";
inline constexpr std::string_view kBadChannelKey = "475";
inline constexpr std::string_view kBadChanMask = "476";
// RFC 2812's ERR_NOCHANMODES; servers send it for rooms that want a registered nickname.
inline constexpr std::string_view kNeedReggedNick = "477";
// InspIRCd: a channel name it will not make.
inline constexpr std::string_view kBadChanName = "479";
inline constexpr std::string_view kChanOpPrivsNeeded = "482";
inline constexpr std::string_view kSecureOnlyChan = "489";
}  // namespace err

}  // namespace chatpr::irc
