// When the page asks for the user's attention: while none of its windows is the active one, a
// note, a whisper, an invitation, the user's own kick, or a room line that names the user
// arrives. It then marks the window as wanting attention (taskbar urgency) and shows a
// desktop notification with the sender and the first words; a click on the notification
// brings the window up on that room, or on the dialog or box still open.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "host/ChatActivity.h"
#include "host/DesktopNotifier.h"

namespace ui {
class CDialogBox;
}

namespace host {

class Notifications {
public:
    // The longest body shown, in characters.
    static constexpr int kBodyCharacters = 100;

    // window: the page; notifier: where notifications go.
    Notifications(QWidget& window, DesktopNotifier& notifier);

    void SetEnabled(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }
    // The user's nickname (UTF-8), for lines that name them; empty: none do.
    void SetNickname(std::string nickname) { m_nickname = std::move(nickname); }

    // What arrives.
    void RoomLine(const ChatActivity::RoomLine& line);
    // A dialog of the control about to be shown.
    void DialogShown(ui::CDialogBox& dialog);
    // A message box of the control about to be shown (CP949).
    void BoxShown(const std::string& text, const std::string& caption);

    // How the page is reached: whether its window is the active one, the taskbar's
    // attention, and the room a click asks for (UTF-8). Tests put their own.
    void SetWindowActive(std::function<bool()> f) { m_windowActive = std::move(f); }
    void SetAlert(std::function<void()> f) { m_alert = std::move(f); }
    void OnShowRoom(std::function<void(const std::string&)> f) { m_showRoom = std::move(f); }

    // Whether text names the nickname: in any case, and not as part of a longer Latin word
    // ("kim" is named in "kim님" and "@kim," but not in "kimchi").
    static bool Names(const QString& text, const QString& nickname);
    // The first words of a chat text as it is shown: without its colour prefix, on one
    // line, at most kBodyCharacters.
    static QString FirstWords(const QString& text);

private:
    // room: the tab a click shows (UTF-8); empty for news that came in a dialog or box.
    void Ask(const std::string& key, const QString& summary, const QString& body,
             const std::string& room);
    void Clicked(const std::string& key);

    QWidget& m_window;
    DesktopNotifier& m_notifier;
    bool m_enabled = true;
    std::string m_nickname;
    std::function<bool()> m_windowActive;
    std::function<void()> m_alert;
    std::function<void(const std::string&)> m_showRoom;
    std::map<std::string, std::string> m_rooms;  // by key
};

}  // namespace host
