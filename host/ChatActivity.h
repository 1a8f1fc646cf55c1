// What happens on the chat server, as the host learns it from the control's own chat
// protocol component (the control's child 1000): a second sink on the component's events,
// besides the control's, so that the page can tell the user of what concerns them and show
// who they are, without the control exposing anything new. It reads; it calls nothing on
// the component but the name of a channel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Variant.h"

namespace ui {
class CWnd;
}

namespace host {

class ChatActivity {
public:
    // A line in a room (names and text UTF-8, in display form): a chat line, an action
    // ("/me"), or a whisper to the user.
    struct RoomLine {
        enum class Kind { Chat, Action, Whisper };
        std::string room;
        std::string sender;
        Kind kind = Kind::Chat;
        std::string text;
    };

    // Listens to the component of that control, when it has one.
    explicit ChatActivity(ui::CWnd& control);
    ~ChatActivity();
    ChatActivity(const ChatActivity&) = delete;
    ChatActivity& operator=(const ChatActivity&) = delete;

    bool Listening() const { return m_cookie != 0; }
    // No more events; before the control goes.
    void Stop();

    void OnRoomLine(std::function<void(const RoomLine&)> f) { m_onRoomLine = std::move(f); }
    // The server's name for the user changed (display form, UTF-8).
    void OnOwnNickname(std::function<void(const std::string&)> f) { m_onNickname = std::move(f); }
    // A room is open, entered for the first time or again (its name UTF-8, in display
    // form); the control has had the event first.
    void OnRoomOpen(std::function<void(const std::string&)> f) { m_onRoomOpen = std::move(f); }

private:
    class Sink;
    void Deliver(automation::DispId id, const std::vector<automation::Variant>& args);

    automation::Ref<automation::Object> m_component;
    automation::Ref<Sink> m_sink;
    std::uint32_t m_cookie = 0;
    std::function<void(const RoomLine&)> m_onRoomLine;
    std::function<void(const std::string&)> m_onNickname;
    std::function<void(const std::string&)> m_onRoomOpen;
};

}  // namespace host
