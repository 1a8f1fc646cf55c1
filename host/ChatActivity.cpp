#include "host/ChatActivity.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/EventSource.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Wnd.h"
#include "protocol/WireNames.h"
#include "resources/ResourceIds.h"

namespace host {

namespace {

using mschatpr::message::kAction;
using mschatpr::message::kChat;
using mschatpr::message::kWhisper;

std::string TextAt(const std::vector<automation::Variant>& args, std::size_t i) {
    return i < args.size() ? automation::TextOf(args[i]).value_or(std::string()) : std::string();
}

}  // namespace

// It only reads, so it never holds an event back behind an open dialog.
class ChatActivity::Sink final : public automation::Dispatch, public automation::DrawingSink {
public:
    explicit Sink(ChatActivity* owner) : m_owner(owner) {}
    void Disconnect() { m_owner = nullptr; }
    bool OnlyDraws(automation::DispId, const std::vector<automation::Variant>&) const override {
        return true;
    }
    automation::Variant Invoke(automation::DispId id, automation::InvokeKind,
                               std::vector<automation::Variant>& args) override {
        if (m_owner != nullptr) {
            m_owner->Deliver(id, args);
        }
        return {};
    }

private:
    ChatActivity* m_owner;
};

ChatActivity::ChatActivity(ui::CWnd& control) {
    ui::CWnd* site = control.GetDlgItem(IDC_MSCHATPR);
    automation::Object* component = site != nullptr ? site->GetControlObject() : nullptr;
    automation::EventSource* events = automation::EventSourceOf(component);
    if (events == nullptr) {
        return;
    }
    m_component = automation::Ref<automation::Object>(component);
    m_sink = automation::MakeRef<Sink>(this);
    m_cookie = events->Events().Advise(automation::Ref<automation::Dispatch>(m_sink.get()));
}

ChatActivity::~ChatActivity() {
    Stop();
}

void ChatActivity::Stop() {
    if (m_sink) {
        m_sink->Disconnect();
    }
    if (m_cookie != 0) {
        automation::EventSourceOf(m_component.get())->Events().Unadvise(m_cookie);
        m_cookie = 0;
    }
    m_component.reset();
}

void ChatActivity::Deliver(automation::DispId id, const std::vector<automation::Variant>& args) {
    if (id == mschatpr::event::kUserPropertyChanged && TextAt(args, 2) == "Nickname" &&
        m_onNickname) {
        const std::string nickname = TextAt(args, 4);
        if (!nickname.empty()) {
            m_onNickname(text::Cp949ToUtf8(ToDisplayNickname(nickname)));
        }
        return;
    }
    if (id != mschatpr::event::kMessage || args.size() < 4 ||
        args[0].type() != automation::VarType::Dispatch || !m_onRoomLine) {
        return;
    }
    const std::int32_t kind =
        args[2].Deref().type() == automation::VarType::I4 ? args[2].Deref().i4() : -1;
    RoomLine::Kind lineKind;
    if (kind == kChat) {
        lineKind = RoomLine::Kind::Chat;
    } else if (kind == kAction) {
        lineKind = RoomLine::Kind::Action;
    } else if (kind == kWhisper) {
        lineKind = RoomLine::Kind::Whisper;
    } else {
        return;
    }
    std::string channel;
    try {
        channel = automation::DispatchDriver(args[0].ToDispatch())
                      .GetProperty(mschatpr::dispid::kChannelName)
                      .ToCp949();
    } catch (const automation::DispatchError&) {
        return;  // a channel closing under the event
    }
    m_onRoomLine({text::Cp949ToUtf8(ToRoomName(channel)),
                  text::Cp949ToUtf8(ToDisplayNickname(TextAt(args, 1))), lineKind,
                  text::Cp949ToUtf8(TextAt(args, 3))});
}

}  // namespace host
