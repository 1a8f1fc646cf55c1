// The host page around the control: a button for every command of the control, the
// listing filters, a message line with send and whisper, the control in the middle and
// a status line with the connection state, errors and the countdown to the next login
// attempt. Buttons are enabled and disabled by the control's OnConnectionState and
// OnTabSelChanged, as a host page would. The title names the user and the server; Tab in
// the message line completes the nicknames of the room shown; news for the user while the
// window is in the background asks for attention (Notifications.h).
#pragma once

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/ChatActivity.h"
#include "host/DesktopNotifier.h"
#include "host/HostedControl.h"
#include "host/LoginModalRunner.h"
#include "host/NickCompleter.h"
#include "host/Notifications.h"
#include "host/PageState.h"
#include "host/Reconnector.h"
#include "host/SecondTimer.h"

namespace host {

class HostPage : public QMainWindow {
public:
    // server: what the status line names (UTF-8). reconnectUnit: one second of the
    // countdown to logging in again (tests make it short).
    HostPage(HostedControl& control, std::string server,
             std::chrono::milliseconds reconnectUnit = std::chrono::seconds(1));
    ~HostPage() override;

    // The login a host page starts with: the control's nickname dialog.
    void Login();
    // Logs in again under the nickname last confirmed; false when no request went out.
    bool LoginAgain();

    // For scripts, as a user would use the page. False with *error when the button
    // does not exist or is disabled.
    bool PressButton(const std::string& label, std::string* error);
    bool TypeInto(const std::string& field, const std::string& text, std::string* error);
    bool SetFilter(const std::string& list, const std::string& item, const std::string& key,
                   std::string* error);
    std::string StatusText() const;
    QJsonObject StateJson() const;

    const PageState& State() const { return m_state; }
    Reconnector& Reconnect() { return m_reconnect; }
    Notifications& Attention() { return *m_notifications; }
    DesktopNotifier& Notifier() { return *m_notifier; }
    // The user's nickname as the server knows it (UTF-8); empty while not logged in.
    const std::string& Nickname() const { return m_nickname; }
    // The host ends: no more login attempts, no more events taken. Run it before the
    // control goes; the page may go after the control.
    void Shutdown();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab in the message line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Button {
        PageAction action;
        const char* label;
        QPushButton* button;
    };
    void AddButton(QLayout* row, PageAction action, const char* label);
    void Run(PageAction action);
    void OnEvent(const HostedControl::Event& e);
    void UpdateEnabled();
    void ShowState();
    void ShowError(const std::string& what);
    std::string ListItem(const QComboBox* items, const QLineEdit* key) const;
    void SetNickname(std::string nickname);
    void ShowRoom(const std::string& room);
    // The room tab selected now, to be selected again once its room is back after a loss.
    void RememberRoomShown();
    void OnRoomOpen(const std::string& room);
    void CompleteNickname(bool forward);
    // An invitation chosen in dialog 150 went out unless the control said otherwise.
    void ConfirmInvitation(ui::CDialogBox& dialog);

    HostedControl& m_control;
    std::string m_server;
    PageState m_state;
    LoginModalRunner m_modal;
    SecondTimer m_reconnectClock;
    Reconnector m_reconnect;
    std::vector<Button> m_buttons;
    QComboBox* m_channelItem = nullptr;
    QLineEdit* m_channelKey = nullptr;
    QComboBox* m_userItem = nullptr;
    QLineEdit* m_userKey = nullptr;
    QLineEdit* m_message = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_reconnectText = nullptr;
    QPushButton* m_reconnectCancel = nullptr;
    std::string m_note;  // an error, or what the control said while logging in again
    bool m_shutDown = false;
    std::string m_nickname;
    // The room shown when the connection was lost (its slot, and its name in UTF-8): the
    // login after it selects the room list, and this room's tab is selected again once the
    // room is entered again.
    struct RoomShown {
        int slot = 0;
        std::string name;
    };
    std::optional<RoomShown> m_roomShownBeforeLoss;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<Notifications> m_notifications;
    std::unique_ptr<ChatActivity> m_activity;
    NickCompleter m_completer;
    bool m_completion = true;
};

}  // namespace host
