// Errors reported by the chat protocol control, and the events the control has no use for.
#include <cstddef>
#include <string_view>

#include "control/ConfabCtrl.h"
#include "dialogs/PasswordDlg.h"
#include "platform/automation/EventQueue.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "protocol/WireNames.h"

namespace {

// Which name an error message takes out of the component's description.
enum class Named { Nothing, Room, Member };

struct ErrorMessage {
    std::int32_t code;
    std::size_t start;  // where the name begins in the description
    Named named;
    const char* text;  // UTF-8; empty: the description itself
};

// Error 3067 is answered with the password dialog when it concerns a room's channel.
constexpr std::int32_t kPasswordWanted = 3067;

const ErrorMessage kChannelErrors[] = {
    {3025, 0, Named::Nothing, "서버에 접속되어있지 않습니다."},
    {3072, 13, Named::Room, "대화방 '%s'은(는) 만원입니다."},
    {3075, 12, Named::Member, "'%s'님은 이미 대화방에 들어와있습니다."},
    {3079, 13, Named::Room, "대화방명 '%s'은(는) 이미 존재합니다."},
    {3104, 14, Named::Member, "대화명 '%s'은(는) 이미 사용되고 있습니다."},
    {3144, 34, Named::Room, "당신은 대화방 '%s'에 대화 거부를 당해서 들어갈 수 없습니다."},
};

// Texts of the user's that the connection lost: the room shows them, and nothing else. What
// was not sent follows the description's first CR LF; a whisper's recipient stands from
// byte 1 up to an apostrophe.
constexpr std::int32_t kNotSent = 3161;
constexpr std::int32_t kWhisperNotSent = 3162;
constexpr std::size_t kWhisperRecipientStart = 1;
constexpr std::string_view kTextFollows = "\r\n";

// 3104 names the local user's own nickname, whatever the description says, or the one
// a nickname change asked for while that change waits for its answer; 3133 shows nothing
// at all.
constexpr std::int32_t kOwnNicknameInUse = 3104;
constexpr std::int32_t kSilent = 3133;

const ErrorMessage kErrors[] = {
    {3025, 0, Named::Nothing, "서버에 접속되어있지 않습니다."},
    {kOwnNicknameInUse, 0, Named::Nothing, "대화명 %s은(는) 이미 사용되고 있습니다."},
    {3106, 36, Named::Member, "'%s'이란 대화명은 존재하지 않습니다."},
};

// The name that the description carries from byte `start` up to the first apostrophe,
// in display form; empty when the description is too short or has no apostrophe there.
std::string NameInDescription(const std::string& description, std::size_t start, Named named) {
    if (description.size() <= start) {
        return {};
    }
    const std::string rest = description.substr(start);
    const std::size_t quote = rest.find('\'');
    if (quote == std::string::npos) {
        return {};
    }
    const std::string name = rest.substr(0, quote);
    return named == Named::Room ? ToRoomName(name) : ToDisplayNickname(name);
}

template <std::size_t N>
const ErrorMessage* FindMessage(const ErrorMessage (&table)[N], std::int32_t code) {
    for (const ErrorMessage& m : table) {
        if (m.code == code) {
            return &m;
        }
    }
    return nullptr;
}

// The message for a code of the table, with its name filled in; the description for
// any other code.
std::string MessageFor(const ErrorMessage* m, const std::string& description) {
    if (m == nullptr) {
        return description;
    }
    const std::string format = text::Utf8ToCp949(m->text);
    if (m->named == Named::Nothing) {
        return format;
    }
    return text::FormatText(format, {NameInDescription(description, m->start, m->named)});
}

}  // namespace

void CConfabCtrl::OnErrorMschatpr(std::int32_t nCode, const std::string& szDescription,
                                  const automation::Variant&) {
    if (nCode == kSilent) {
        return;
    }
    std::string message;
    if (nCode == kOwnNicknameInUse) {
        // The user's own nickname is theirs still: a refused change is about the new one.
        const std::string refused =
            m_strAskedNickname.empty() ? m_strWireNickname : m_strAskedNickname;
        m_strAskedNickname.clear();
        message = text::FormatText(text::Utf8ToCp949(FindMessage(kErrors, nCode)->text),
                                   {ToDisplayNickname(refused)});
    } else {
        message = MessageFor(FindMessage(kErrors, nCode), szDescription);
    }
    MessageBox(message.empty() ? szDescription : message, KO("에러"));
}

void CConfabCtrl::OnChannelErrorMschatpr(automation::Dispatch* pChannel, std::int32_t nCode,
                                         const std::string& szDescription) {
    if (nCode == kPasswordWanted && FindRoom(pChannel) != nullptr) {
        // Not guarded: a failure to read the name ends the handler here.
        const std::string channelName = CChannelDispatch(pChannel).GetChannelName();
        CPasswordDlg dlg(this);
        dlg.m_strPassword.clear();
        if (dlg.DoModal() == ui::IDOK) {
            // A new attempt in a free slot. The refused channel keeps its slot until the
            // component's closing report, which waited behind the dialog: the attempt
            // goes after the events that waited, so that a user already in two rooms
            // still gets in.
            automation::EventQueue::Instance().PostKeeping(
                this, [this, channelName, password = dlg.m_strPassword] {
                    JoinChannel(channelName, password);
                });
        }
        return;
    }
    CRoom* room = FindRoom(pChannel);
    const std::size_t text = szDescription.find(kTextFollows);
    if ((nCode == kNotSent || nCode == kWhisperNotSent) && room != nullptr &&
        text != std::string::npos) {
        const std::string whisperedTo =
            nCode == kWhisperNotSent
                ? NameInDescription(szDescription, kWhisperRecipientStart, Named::Member)
                : std::string();
        room->OnNotSent(whisperedTo, szDescription.substr(text + kTextFollows.size()));
        return;
    }
    const std::string message = MessageFor(FindMessage(kChannelErrors, nCode), szDescription);
    MessageBox(message.empty() ? szDescription : message, KO("채널 에러"));
}

// Bound only so that these events are known; they change nothing, and the flag of
// 131 keeps the value the component passed.
void CConfabCtrl::OnIgnored114Mschatpr(automation::Dispatch*, std::int32_t) {}

void CConfabCtrl::OnIgnored125Mschatpr(automation::Dispatch*) {}

void CConfabCtrl::OnIgnored127Mschatpr(automation::Dispatch*, automation::Dispatch*, std::int32_t) {
}

void CConfabCtrl::OnIgnored129Mschatpr(std::int32_t, const std::string&) {}

void CConfabCtrl::OnIgnored131Mschatpr(const std::string&, const std::string&,
                                       const automation::Variant&, bool*) {}
