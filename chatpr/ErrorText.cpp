/*
 * Builds the Korean descriptions that go with error codes and failures, as CP949 bytes. Sentences
 * are kept as UTF-8 literals and converted by Ko, while names and texts handed in are taken as
 * CP949 already and joined on unconverted. DescribeError takes its sentence from a table by code,
 * and the functions in describe compose the rest from the same helpers. Nothing here keeps state,
 * so the calls need no order.
 */
#include "chatpr/ErrorText.h"

#include "chatpr/TlsErrorText.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"

namespace chatpr {

namespace {

// A sentence split around a name. It is stored in two halves because the length of the first half,
// in CP949, fixes where the name begins: "대화방 '" is three Hangul of two bytes, a space and an
// apostrophe, so the name starts at byte 8. Rewording a lead-in must keep its byte count.
struct Description {
    std::uint16_t code;
    const char* before;  // UTF-8; its CP949 bytes end where the control reads the name
    const char* after;   // UTF-8; begins with the apostrophe that ends the name
};

// Hangul takes two bytes in CP949, so each lead-in was counted for mschatpr::NameStart; the
// table test holds them to it.
constexpr Description kDescriptions[] = {
    {code::kPasswordNeeded, "대화방 '", "'에 들어가려면 맞는 암호가 필요합니다."},
    {code::kChannelFull, "만원 대화방 '", "'에는 들어갈 수 없습니다."},
    {code::kAlreadyInChannel, "초대 불가: '", "'님은 이미 대화방에 있습니다."},
    {code::kChannelExists, "대화방 생성 '", "' 실패: 같은 이름의 대화방이 이미 있습니다."},
    {code::kNicknameInUse, "대화명 중복: '", "'은(는) 이미 사용되고 있습니다."},
    {code::kNoSuchNickname, "접속하지 않은 사용자입니다. 대화명 '", "'을(를) 확인하십시오."},
    {code::kBanned, "출입 금지: 들어갈 수 없는 대화방 '", "'에서 대화 거부를 당했습니다."},
    {code::kWhisperNotSent, "'", "'님께 보낼 귓속말을 연결이 끊어져 보내지 못했습니다:"},
    {code::kWhisperMaybeSent, "'",
     "'님께 연결이 끊어지기 전에 보낸 귓속말이 전해졌는지 알 수 없습니다:"},
};

// Returns the first row with the code, so a second row for the same code would have no effect.
// Null means that the code has no sentence, and DescribeError relies on that.
const Description* Find(std::uint16_t c) {
    for (const auto& d : kDescriptions) {
        if (d.code == c) {
            return &d;
        }
    }
    return nullptr;
}

// For the literals of this file only. A name or text from a caller is CP949 already, and reading
// it as UTF-8 would garble it.
std::string Ko(const char* utf8) {
    return text::Utf8ToCp949(utf8);
}

// before + name + after, the name cut at an apostrophe so nothing after it shifts.
std::string Named(const char* before, std::string_view name, const char* after) {
    // With no apostrophe find gives npos, and substr then keeps the whole name; "Kim's" becomes
    // "Kim". Searching bytes cannot split a Hangul character, because the second byte of a CP949
    // pair is never 0x27.
    name = name.substr(0, name.find('\''));
    return Ko(before) + std::string(name) + Ko(after);
}

// A server as the user names it: host and port, an IPv6 host in brackets.
std::string Address(std::string_view host, std::uint16_t port) {
    // A colon tells an IPv6 literal from a host name or an IPv4 address, which hold none. Without
    // the brackets the port would read as one more group of the address, as in ::1:6697.
    std::string address = host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]"
                                                                   : std::string(host);
    return address + ":" + std::to_string(port);
}

// The number goes last and keeps its sign, so -1 shows as "-1". Digits are the same bytes in CP949
// and need no conversion.
std::string Numbered(const char* before, std::int32_t n) {
    return Ko(before) + std::to_string(n);
}

}  // namespace

// A code without a row gives back the bare name, uncut and with no sentence around it. A code
// whose name has to be readable at a fixed place therefore needs a row in the table first.
std::string DescribeError(std::uint16_t c, std::string_view name) {
    const Description* d = Find(c);
    if (d == nullptr) {
        return std::string(name);
    }
    return Named(d->before, name, d->after);
}

// Both parts must be CP949 already. An empty server text leaves the lead-in alone, without a
// dangling colon; otherwise the two are joined as "lead-in: text".
std::string DescribeRefusal(std::string_view what, std::string_view serverText) {
    std::string out(what);
    if (!serverText.empty()) {
        out += ": ";
        out += serverText;
    }
    return out;
}

namespace describe {

std::string NotConnected() {
    return Ko("서버에 접속되어 있지 않습니다.");
}

std::string ChannelNotOpen(std::string_view channel) {
    return Named("대화방 '", channel, "'에 들어가 있지 않습니다.");
}

std::string CannotSend(irc::LineError why) {
    // None, BadCommand and BadTagKey keep this general sentence. The switch has no default label,
    // so a compiler can point out an enumerator added later, which would otherwise fall back to
    // this text unnoticed.
    const char* reason = "보낼 수 없는 내용입니다.";
    switch (why) {
        case irc::LineError::None:
        case irc::LineError::BadCommand:
        case irc::LineError::BadTagKey:
            break;
        case irc::LineError::ForbiddenByte:
            reason = "이름이나 내용에 줄바꿈이나 NUL 문자가 있습니다.";
            break;
        case irc::LineError::EmptyParam:
            reason = "꼭 있어야 할 이름이 비어 있습니다.";
            break;
        case irc::LineError::SpaceInParam:
            reason = "이름에 빈칸이 있거나 ':'로 시작합니다.";
            break;
        case irc::LineError::TooLong:
            reason = "너무 깁니다.";
            break;
        case irc::LineError::BadNickname:
            reason = "대화명이 대화방 이름처럼 시작하거나 , * ? ! @ 중 하나를 담고 있습니다.";
            break;
        case irc::LineError::BadChannel:
            reason = "대화방 이름이 # 같은 대화방 표시로 시작하지 않거나 쉼표를 담고 있습니다.";
            break;
        case irc::LineError::BadKey:
            reason = "대화방 암호에 쉼표가 있습니다.";
            break;
        case irc::LineError::BadMask:
            reason = "대상에 쉼표가 있습니다.";
            break;
    }
    return Ko("요청을 보낼 수 없습니다: ") + Ko(reason);
}

std::string BadServerAddress(std::string_view server) {
    return Named("서버 주소 '", server, "'은(는) 쓸 수 없습니다.");
}

std::string BadNickname(std::string_view nick) {
    return Named("대화명 '", nick, "'은(는) 쓸 수 없습니다.");
}

std::string BadChannelName(std::string_view channel) {
    return Named("대화방 이름 '", channel, "'은(는) 쓸 수 없습니다.");
}

std::string BadPassword() {
    return Ko("이 암호는 쓸 수 없습니다.");
}

// Ends without a full stop, like the other lead-ins meant for DescribeRefusal, which puts a colon
// and the reason behind them.
std::string CannotConnect(std::string_view host, std::uint16_t port) {
    return Ko("서버 ") + Address(host, port) + Ko("에 접속할 수 없습니다");
}

std::string NoNewNickname() {
    return Ko("새 대화명을 받지 못했습니다");
}

std::string ServerClosed(std::string_view host, std::uint16_t port) {
    return Ko("서버 ") + Address(host, port) + Ko("이(가) 접속을 끊었습니다");
}

std::string ConnectionLost(std::string_view host, std::uint16_t port) {
    return Ko("서버 ") + Address(host, port) + Ko("와(과)의 접속이 끊어졌습니다");
}

std::string ServerRefusedName(std::string_view name) {
    return Named("서버가 '", name, "'을(를) 거부했습니다");
}

std::string CannotJoin(std::string_view channel) {
    return Named("대화방 '", channel, "'에 들어갈 수 없습니다");
}

std::string RefusedOn(std::string_view channel) {
    return Named("대화방 '", channel, "'에서 서버가 요청을 거부했습니다");
}

std::string Refused() {
    return Ko("서버가 요청을 거부했습니다");
}

std::string ObjectInUse(std::string_view channel) {
    return Named("이 대화방 개체는 이미 '", channel, "'에 쓰이고 있습니다.");
}

std::string AlreadyIn(std::string_view channel) {
    return Named("이미 대화방 '", channel, "'에 들어가 있습니다.");
}

std::string UnknownMessageType(std::int32_t type) {
    return Numbered("알 수 없는 메시지 종류입니다: ", type);
}

std::string UnknownMemberModes(std::int32_t modes) {
    return Numbered("알 수 없는 멤버 모드입니다: ", modes);
}

std::string UnknownNoteKind(std::int32_t kind) {
    return Numbered("알 수 없는 쪽지 종류입니다: ", kind);
}

std::string UnknownEncoding(std::string_view name) {
    return Named("알 수 없는 전송 인코딩 '", name, "'입니다.");
}

std::string NoChannelProperty(std::string_view name) {
    return Named("대화방 속성 '", name, "'은(는) 없습니다.");
}

std::string NoMemberProperty(std::string_view name) {
    return Named("멤버 속성 '", name, "'은(는) 없습니다.");
}

std::string NoChannelObject(std::int32_t number) {
    return Numbered("없는 대화방 개체입니다: ", number);
}

std::string NoItem(std::string_view name) {
    return Named("항목 '", name, "'은(는) 없습니다.");
}

// Guarded in DispatchGuard.h uses this for failures that arrive with code 0. A status outside the
// four listed still gets a sentence, so the description is not empty.
std::string BadCall(std::int32_t scode) {
    namespace status = automation::status;
    switch (scode) {
        case status::kBadParamCount:
            return Ko("인수의 개수가 맞지 않습니다.");
        case status::kTypeMismatch:
            return Ko("인수의 형식이 맞지 않습니다.");
        case status::kMemberNotFound:
            return Ko("없는 속성이나 메서드입니다.");
        case status::kNullObject:
            return Ko("개체가 없습니다.");
        default:
            return Ko("호출이 실패했습니다.");
    }
}

std::string TooMuchToSend(std::size_t limitKilobytes) {
    return Ko("보낼 내용이 너무 많습니다. 아직 나가지 않은 내용과 합쳐 ") +
           std::to_string(limitKilobytes) +
           Ko("KB까지 보낼 수 있으니, 앞의 내용이 다 나간 뒤에 다시 보내 주세요.");
}

// The separator marks where the user's own text begins. The text follows unchanged and may hold
// line breaks itself, so a reader has to split at the first separator and not at a later one.
std::string NotSent(std::string_view text) {
    return Ko("연결이 끊어져 보내지 못했습니다:") + std::string(mschatpr::kTextFollows) +
           std::string(text);
}

// Goes through DescribeError, so the recipient stands where the table puts it: the lead-in is a
// single apostrophe and the nickname begins at byte 1.
std::string WhisperNotSent(std::string_view wireNick, std::string_view text) {
    return DescribeError(code::kWhisperNotSent, wireNick) + std::string(mschatpr::kTextFollows) +
           std::string(text);
}

std::string NoteNotSent(std::string_view nick, std::string_view text) {
    return Named("'", nick, "'님께 보낼 쪽지를 연결이 끊어져 다 보내지 못했습니다:") +
           std::string(mschatpr::kTextFollows) + std::string(text);
}

std::string MaybeSent(std::string_view text) {
    return Ko("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다:") +
           std::string(mschatpr::kTextFollows) + std::string(text);
}

std::string WhisperMaybeSent(std::string_view wireNick, std::string_view text) {
    return DescribeError(code::kWhisperMaybeSent, wireNick) + std::string(mschatpr::kTextFollows) +
           std::string(text);
}

std::string NoteMaybeSent(std::string_view nick, std::string_view text) {
    return Named("'", nick, "'님께 연결이 끊어지기 전에 보낸 쪽지가 전해졌는지 알 수 없습니다:") +
           std::string(mschatpr::kTextFollows) + std::string(text);
}

// An empty nick selects the sentence for a chat line, otherwise the one for a whisper. The whisper
// is built from two Named parts, so room and nickname are each cut at their own apostrophe and one
// cannot swallow the other.
std::string NotSentInRoom(std::string_view room, std::string_view nick, std::string_view text,
                          bool maybeArrived) {
    std::string what;
    if (nick.empty()) {
        what =
            Named("대화방 '", room,
                  maybeArrived ? "'에 연결이 끊어지기 전에 보낸 대화가 전해졌는지 알 수 없습니다:"
                               : "'에 보낼 대화를 연결이 끊어져 보내지 못했습니다:");
    } else {
        what = Named("대화방 '", room, "'에서 ") +
               Named("'", nick,
                     maybeArrived
                         ? "'님께 연결이 끊어지기 전에 보낸 귓속말이 전해졌는지 알 수 없습니다:"
                         : "'님께 보낼 귓속말을 연결이 끊어져 보내지 못했습니다:");
    }
    return what + std::string(mschatpr::kTextFollows) + std::string(text);
}

// Lists what was lost in the fixed order of the parts table: with key and topic missing the list
// reads "암호, 주제". With no flag set nothing follows the separator.
std::string RejoinedWithout(const client::Facts::Missing& missing) {
    const std::pair<bool, const char*> parts[] = {{missing.host, "방장 권한"},
                                                  {missing.key, "암호"},
                                                  {missing.limit, "정원"},
                                                  {missing.topic, "주제"}};
    std::string list;
    for (const auto& [lost, what] : parts) {
        if (lost) {
            list += (list.empty() ? "" : ", ") + Ko(what);
        }
    }
    return Ko("다시 들어온 대화방에서 되찾지 못한 것:") + std::string(mschatpr::kTextFollows) +
           list;
}

std::string NotSentCount(const client::Facts::UnsentCount& notSent,
                         const client::Facts::UnsentCount& unknown) {
    struct Part {
        int count;
        const char* what;
        const char* unit;
    };
    // Kinds with a count of zero are left out, together with their comma. Two chat lines, no
    // whisper and one note give "대화 2줄, 쪽지 1개".
    auto list = [](const client::Facts::UnsentCount& c) {
        const Part parts[] = {
            {c.chatLines, "대화 ", "줄"}, {c.whispers, "귓속말 ", "개"}, {c.notes, "쪽지 ", "개"}};
        std::string out;
        for (const Part& p : parts) {
            if (p.count > 0) {
                out +=
                    (out.empty() ? "" : ", ") + Ko(p.what) + std::to_string(p.count) + Ko(p.unit);
            }
        }
        return out;
    };
    const std::string never = list(notSent);
    const std::string maybe = list(unknown);
    // One sentence when just one of the lists has entries, both joined by a slash when both have.
    // With two empty lists this first branch answers, with nothing after its colon.
    if (maybe.empty()) {
        return Ko("연결이 끊어져 보내지 못한 것: ") + never;
    }
    if (never.empty()) {
        return Ko("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없는 것: ") + maybe;
    }
    return Ko("연결이 끊어져 보내지 못한 것: ") + never +
           Ko(" / 보냈으나 전해졌는지 알 수 없는 것: ") + maybe;
}

// The results carry no full stop, because they serve as the reason behind a lead-in. None gives an
// empty string, which DescribeRefusal leaves off together with its colon.
std::string Closed(const client::Link::CloseDetail& detail) {
    using Cause = client::Link::CloseDetail::Cause;
    switch (detail.cause) {
        case Cause::None:
            break;
        case Cause::Said:
            // Passed on without conversion, so the text must be CP949 by the time it gets here;
            // the certificate texts below come as a QString and are converted first.
            return detail.text;
        case Cause::NoWelcome:
            return Ko("서버가 제때 로그인을 받아 주지 않았습니다");
        case Cause::NoAnswer:
            return Ko("서버가 응답하지 않습니다");
        case Cause::NotReading:
            return Ko("서버가 보내는 내용을 받아 가지 않습니다");
        case Cause::NoSecureConnection:
            // An ircs:// address with a plain port: the handshake fails or is never answered.
            return Ko("보안 연결을 맺지 못했습니다: 이 포트는 보안 연결을 받지 않는 것 같습니다");
        case Cause::Certificate:
            return text::Utf8ToCp949(TlsErrorsText(detail.certificate).toStdString());
        case Cause::Refused:
            return Ko("서버가 접속을 받지 않습니다");
        case Cause::RemoteClosed:
            return Ko("서버가 연결을 닫았습니다");
        case Cause::HostNotFound:
            return Ko("서버 주소를 찾을 수 없습니다");
        case Cause::SocketTimeout:
            return Ko("서버의 응답을 기다리다 시간이 지났습니다");
        case Cause::Network:
            return Ko("네트워크에 문제가 있습니다");
        case Cause::Unknown:
            return Ko("연결이 끊어졌습니다");
        case Cause::Other:
            // Rare ones keep the system's words beside ours, for whoever has to look into it.
            return Ko("연결 오류 (") + detail.text + ")";
    }
    return std::string();
}

}  // namespace describe

}  // namespace chatpr
