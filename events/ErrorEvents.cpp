// Errors reported by the chat protocol control, and the events the control has no use for.
#include <cstddef>
#include <string_view>

#include "control/ConfabCtrl.h"
#include "dialogs/PasswordDlg.h"
#include "platform/automation/EventQueue.h"
#include "platform/mschatpr/Errors.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "protocol/WireNames.h"

namespace {

namespace code = mschatpr::code;
using mschatpr::Named;

// An error message the control shows in place of the component's description: the name it
// holds, if any, is taken out of the description (mschatpr::NameStart).
struct ErrorMessage {
    std::uint16_t code;
    bool named;        // the message names what the description names
    const char* text;  // UTF-8
};

const ErrorMessage kChannelErrors[] = {
    {code::kNotConnected, false, "서버에 접속되어있지 않습니다."},
    {code::kChannelFull, true, "대화방 '%s'은(는) 만원입니다."},
    {code::kAlreadyInChannel, true, "'%s'님은 이미 대화방에 들어와있습니다."},
    {code::kChannelExists, true, "대화방명 '%s'은(는) 이미 존재합니다."},
    {code::kNicknameInUse, true, "대화명 '%s'은(는) 이미 사용되고 있습니다."},
    {code::kBanned, true, "당신은 대화방 '%s'에 대화 거부를 당해서 들어갈 수 없습니다."},
};

// 3104 names the local user's own nickname, whatever the description says, or the one
// a nickname change asked for while that change waits for its answer; 3133 shows nothing
// at all.
const ErrorMessage kErrors[] = {
    {code::kNotConnected, false, "서버에 접속되어있지 않습니다."},
    {code::kNicknameInUse, false, "대화명 %s은(는) 이미 사용되고 있습니다."},
    {code::kNoSuchNickname, true, "'%s'이란 대화명은 존재하지 않습니다."},
};

// The name that the description of that code carries from its start up to the first
// apostrophe, in display form; empty when the description is too short or has no
// apostrophe there.
std::string NameInDescription(const std::string& description, std::uint16_t code) {
    const std::size_t start = mschatpr::NameStart(code);
    if (start == mschatpr::kNoName || description.size() <= start) {
        return {};
    }
    const std::string rest = description.substr(start);
    const std::size_t quote = rest.find('\'');
    if (quote == std::string::npos) {
        return {};
    }
    const std::string name = rest.substr(0, quote);
    return mschatpr::NameIn(code) == Named::Room ? ToRoomName(name) : ToDisplayNickname(name);
}

template <std::size_t N>
const ErrorMessage* FindMessage(const ErrorMessage (&table)[N], std::int32_t nCode) {
    for (const ErrorMessage& m : table) {
        if (m.code == nCode) {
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
    if (!m->named) {
        return format;
    }
    return text::FormatText(format, {NameInDescription(description, m->code)});
}

}  // namespace

void CConfabCtrl::OnErrorMschatpr(std::int32_t nCode, const std::string& szDescription,
                                  const automation::Variant&) {
    if (nCode == code::kSilent) {
        return;
    }
    std::string message;
    if (nCode == code::kNicknameInUse) {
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
    if (nCode == code::kPasswordNeeded && FindRoom(pChannel) != nullptr) {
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
    // Texts of the user's that the connection lost, or may have lost: the room shows them,
    // and nothing else.
    const std::size_t text = szDescription.find(mschatpr::kTextFollows);
    const bool whisper = nCode == code::kWhisperNotSent || nCode == code::kWhisperMaybeSent;
    const bool maybe = nCode == code::kMaybeSent || nCode == code::kWhisperMaybeSent;
    if ((whisper || maybe || nCode == code::kNotSent) && room != nullptr &&
        text != std::string::npos) {
        const std::string whisperedTo =
            whisper ? NameInDescription(szDescription, static_cast<std::uint16_t>(nCode))
                    : std::string();
        room->OnNotSent(whisperedTo, szDescription.substr(text + mschatpr::kTextFollows.size()),
                        maybe);
        return;
    }
    if (nCode == code::kRejoinedWithout && room != nullptr && text != std::string::npos) {
        room->OnRejoinedWithout(szDescription.substr(text + mschatpr::kTextFollows.size()));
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
