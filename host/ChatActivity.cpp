/*
 * Turns the chat component's raw events into three callbacks for the host: a line in a room, the
 * user's own new nickname, and a room opening. The constructor finds the component behind the
 * control's child window and registers a Sink; each event then goes from Sink::Invoke to Deliver,
 * which filters it and calls the matching callback. Text arrives in CP949 and wire form, and is
 * put in display form before it becomes UTF-8. Stop ends the flow and has to run while the control
 * still exists.
 */
#include "host/ChatActivity.h"

#include <optional>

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

// A missing argument and one without text both give an empty string, so callers need no size check
// of their own.
std::string TextAt(const std::vector<automation::Variant>& args, std::size_t i) {
    return i < args.size() ? automation::TextOf(args[i]).value_or(std::string()) : std::string();
}

// The room of an event's channel object (args[0]), UTF-8 in display form; nothing when the
// channel is closing under the event.
std::optional<std::string> RoomOf(const std::vector<automation::Variant>& args) {
    if (args.empty() || args[0].type() != automation::VarType::Dispatch) {
        return std::nullopt;
    }
    try {
        const std::string channel = automation::DispatchDriver(args[0].ToDispatch())
                                        .GetProperty(mschatpr::dispid::kChannelName)
                                        .ToCp949();
        return text::Cp949ToUtf8(ToRoomName(channel));
    } catch (const automation::DispatchError&) {
        return std::nullopt;
    }
}

}  // namespace

// It only reads, so it never holds an event back behind an open dialog.
class ChatActivity::Sink final : public automation::Dispatch, public automation::DrawingSink {
public:
    explicit Sink(ChatActivity* owner) : m_owner(owner) {}
    // The component may hold its reference to the sink longer than the owner lives; from here on
    // events are accepted and ignored.
    void Disconnect() { m_owner = nullptr; }
    automation::EventQueue::UnderModal WhileModal(
        automation::DispId, const std::vector<automation::Variant>&) const override {
        return automation::EventQueue::UnderModal::Goes;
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

// Any step of the lookup can come up empty. The object then stays idle: the cookie remains 0,
// Listening() is false and no callback runs.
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

// Cuts the sink off first, so no event reaches the owner while it is being taken down. The
// component is released last because Unadvise needs it. A second call, such as the destructor's
// after an explicit Stop, finds the cookie at 0 and does nothing more.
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
    // Argument 2 names the property and argument 4 holds its new value; with fewer than five
    // arguments the nickname reads as empty and is not reported.
    if (id == mschatpr::event::kUserPropertyChanged && TextAt(args, 2) == "Nickname" &&
        m_onNickname) {
        const std::string nickname = TextAt(args, 4);
        if (!nickname.empty()) {
            m_onNickname(text::Cp949ToUtf8(ToDisplayNickname(nickname)));
        }
        return;
    }
    if (id == mschatpr::event::kChannelState && args.size() == 2 &&
        args[1].Deref().type() == automation::VarType::I4 &&
        args[1].Deref().i4() == mschatpr::channelstate::kOpen && m_onRoomOpen) {
        if (const auto room = RoomOf(args)) {
            m_onRoomOpen(*room);
        }
        return;
    }
    if (id != mschatpr::event::kMessage || args.size() < 4 || !m_onRoomLine) {
        return;
    }
    // A kind that is not an I4 is read as -1 rather than converted.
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
    // Asked for only after the kind is accepted, since it calls back into the component.
    const auto room = RoomOf(args);
    if (!room) {
        return;
    }
    // A message without text is still reported, with an empty text.
    m_onRoomLine({*room, text::Cp949ToUtf8(ToDisplayNickname(TextAt(args, 1))), lineKind,
                  text::Cp949ToUtf8(TextAt(args, 3))});
}

}  // namespace host
