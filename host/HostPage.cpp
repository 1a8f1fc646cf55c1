/*
 * Builds the main window around the embedded control and keeps the two in step. Buttons and fields
 * lead to Run, which calls the control's methods by name; the control's events come back through
 * OnEvent, which updates m_state, and from that the enabled widgets, the status line and the
 * automatic login follow. m_modal reports the control's dialogs and boxes, and its box count tells
 * whether a call was refused. The page and Qt work in UTF-8 while the control takes and gives
 * CP949, so text is converted at each crossing. Shutdown cuts these links before the window
 * closes.
 */
#include "host/HostPage.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "host/ControlViews.h"
#include "platform/automation/DispatchError.h"
#include "platform/settings/UserSettings.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Wnd.h"
#include "resources/ResourceIds.h"

namespace host {

namespace {

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}
QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
std::string Utf8(const QString& s) {
    return s.toStdString();
}

// The listing filters: what the combo shows, and the item name the control expects.
struct FilterItem {
    const char* label;
    const char* item;
};
// The first entry of each table is the combo's initial choice.
constexpr FilterItem kChannelItems[] = {{"대화방 이름", "Name"}, {"주제", "Topic"}};
constexpr FilterItem kUserItems[] = {{"대화명", "Nickname"}, {"아이디", "UserName"}};

// The names are looked up by the control at run time, so a misspelled one shows up only when the
// action is run.
const char* MethodOf(PageAction a) {
    switch (a) {
        case PageAction::Login:
            return "Login";
        case PageAction::ChangeNickname:
            return "ChangeNickname";
        case PageAction::ListChannels:
            return "ListChannels";
        case PageAction::ListUsers:
            return "ListUsers";
        case PageAction::CreateChannel:
            return "CreateChannel";
        case PageAction::JoinChannel:
            return "JoinChannel";
        case PageAction::LeaveChannel:
            return "LeaveChannel";
        case PageAction::ChangeChannelProps:
            return "ChangeChannelProps";
        case PageAction::SendInvitation:
            return "SendInvitation";
        case PageAction::KickMember:
            return "KickMember";
        case PageAction::SendPrivateMessage:
            return "SendPrivateMessage";
        case PageAction::SendMessage:
            return "SendMessage";
        case PageAction::SendWhisper:
            return "SendWhisper";
    }
    return "";
}

// The label is what the user sees and the item name is stored as item data, which ListItem and
// SetFilter read. The combo has no parent here; it gets one when its layout is installed in the
// page.
QComboBox* FilterCombo(const FilterItem (&items)[2]) {
    auto* combo = new QComboBox();
    for (const FilterItem& f : items) {
        combo->addItem(Q(f.label), Q(f.item));
    }
    return combo;
}

}  // namespace

// Builds the widgets first, then connects the control's events and the notification and activity
// objects, which call back into those widgets. ShowState and UpdateEnabled come last because they
// need the status label, all the buttons and the input fields.
HostPage::HostPage(HostedControl& control, std::string server,
                   std::chrono::milliseconds reconnectUnit)
    : m_control(control),
      m_server(std::move(server)),
      m_reconnectClock(reconnectUnit),
      m_reconnect([this] { return LoginAgain(); },
                  [this](const std::string& status) {
                      // The label and the cancel button are created further down in the
                      // constructor, so this callback must not run before then. The button is
                      // visible only while a login attempt is pending.
                      m_reconnectText->setText(Q(status));
                      m_reconnectCancel->setVisible(m_reconnect.Pending());
                  },
                  m_reconnectClock) {
    auto* central = new QWidget(this);
    auto* page = new QVBoxLayout(central);

    auto* commands = new QHBoxLayout();
    AddButton(commands, PageAction::Login, "로그인");
    AddButton(commands, PageAction::ChangeNickname, "대화명 변경");
    AddButton(commands, PageAction::CreateChannel, "대화방 만들기");
    AddButton(commands, PageAction::JoinChannel, "들어가기");
    AddButton(commands, PageAction::LeaveChannel, "나가기");
    AddButton(commands, PageAction::ChangeChannelProps, "대화방 설정");
    AddButton(commands, PageAction::SendInvitation, "초대");
    AddButton(commands, PageAction::KickMember, "추방");
    AddButton(commands, PageAction::SendPrivateMessage, "쪽지 보내기");
    commands->addStretch(1);
    page->addLayout(commands);

    auto* filters = new QHBoxLayout();
    filters->addWidget(new QLabel(Q("대화방 찾기:")));
    m_channelItem = FilterCombo(kChannelItems);
    m_channelKey = new QLineEdit();
    m_channelKey->setPlaceholderText(Q("모든 대화방"));
    filters->addWidget(m_channelItem);
    filters->addWidget(m_channelKey, 1);
    AddButton(filters, PageAction::ListChannels, "대화방 목록");
    filters->addSpacing(16);
    filters->addWidget(new QLabel(Q("사용자 찾기:")));
    m_userItem = FilterCombo(kUserItems);
    m_userKey = new QLineEdit();
    m_userKey->setPlaceholderText(Q("모든 사용자"));
    filters->addWidget(m_userItem);
    filters->addWidget(m_userKey, 1);
    AddButton(filters, PageAction::ListUsers, "사용자 목록");
    page->addLayout(filters);
    // Return in a filter field does what the listing button does. No check of the state is needed
    // here: UpdateEnabled disables the field together with its button, and a disabled field gets
    // no keys.
    QObject::connect(m_channelKey, &QLineEdit::returnPressed,
                     [this] { Run(PageAction::ListChannels); });
    QObject::connect(m_userKey, &QLineEdit::returnPressed, [this] { Run(PageAction::ListUsers); });

    // The control's own window, taken into the page.
    auto* embedded = static_cast<QWidget*>(m_control.Window().PlatformWidget());
    // Adding it to the layout makes the control's window a child of the page; the stretch of 1
    // gives it the height the other rows leave over.
    page->addWidget(embedded, 1);
    m_control.Window().ShowWindow(ui::SW_SHOW);

    auto* talk = new QHBoxLayout();
    m_message = new QLineEdit();
    m_message->setPlaceholderText(Q("대화 내용을 입력하세요"));
    talk->addWidget(m_message, 1);
    AddButton(talk, PageAction::SendMessage, "보내기");
    AddButton(talk, PageAction::SendWhisper, "귓속말");
    page->addLayout(talk);
    QObject::connect(m_message, &QLineEdit::returnPressed, [this] {
        if (m_state.Enabled(PageAction::SendMessage)) {
            Run(PageAction::SendMessage);
        }
    });
    m_completion = settings::Switch("completion", true);
    // The filter sees Tab before the line edit does; otherwise Qt would use the key to move the
    // focus and eventFilter could not complete a nickname.
    m_message->installEventFilter(this);
    setCentralWidget(central);

    m_status = new QLabel();
    m_reconnectText = new QLabel();
    m_reconnectCancel = new QPushButton(Q("취소"));
    m_reconnectCancel->setVisible(false);
    QObject::connect(m_reconnectCancel, &QPushButton::clicked, [this] { m_reconnect.Cancel(); });
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_reconnectText);
    statusBar()->addPermanentWidget(m_reconnectCancel);

    // Connected only now, since OnEvent writes to the labels, buttons and fields made above.
    m_control.OnEvent([this](const HostedControl::Event& e) { OnEvent(e); });
    // Notifications is handed a reference to the notifier, so the notifier has to exist first.
    m_notifier = std::make_unique<DesktopNotifier>();
    m_notifications = std::make_unique<Notifications>(*this, *m_notifier);
    m_notifications->SetEnabled(settings::Switch("notifications", true));
    m_notifications->OnShowRoom([this](const std::string& room) { ShowRoom(room); });
    m_activity = std::make_unique<ChatActivity>(m_control.Window());
    m_activity->OnRoomLine(
        [this](const ChatActivity::RoomLine& line) { m_notifications->RoomLine(line); });
    // Renames during a session arrive here, so the title, the notifications and nickname
    // completion all follow the current nickname.
    m_activity->OnOwnNickname([this](const std::string& nickname) { SetNickname(nickname); });
    m_activity->OnRoomOpen([this](const std::string& room) { OnRoomOpen(room); });
    m_modal.OnDialogShown([this](ui::CDialogBox& d) { m_notifications->DialogShown(d); });
    m_modal.OnBoxShown([this](const std::string& text, const std::string& caption) {
        m_notifications->BoxShown(text, caption);
        // The errors of the connection (among them what a lost connection did not send)
        // stay readable in the status line.
        if (caption == KO("에러")) {
            // The note is appended to the status text by ShowState and stays until another note
            // replaces it or a login clears it.
            m_note = text::Cp949ToUtf8(text);
            ShowState();
        }
    });
    m_modal.OnDialogEnded([this](ui::CDialogBox& d, int result) {
        // Only an invitation dialog closed with OK counts. It is read here, while its user list
        // can still be asked for the selection.
        if (d.GetTemplateId() == IDD_INVITE && result == ui::IDOK) {
            ConfirmInvitation(d);
        }
    });
    // What the control says while it logs in again by itself goes to the status line.
    m_modal.OnQuietBox([this](const std::string& text, const std::string&) {
        // While m_modal is quiet, as LoginAgain sets it, a box's text arrives here instead.
        m_note = text::Cp949ToUtf8(text);
        ShowState();
    });
    ShowState();
    UpdateEnabled();
}

HostPage::~HostPage() = default;

// The label serves twice: as the button's text and as the name by which PressButton and StateJson
// know it. Each button is recorded in m_buttons with its action, so UpdateEnabled can set it
// without knowing its row.
void HostPage::AddButton(QLayout* row, PageAction action, const char* label) {
    auto* b = new QPushButton(Q(label));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, [this, action] { Run(action); });
    row->addWidget(b);
    m_buttons.push_back({action, label, b});
}

// Returns the item name stored behind the chosen label: with "주제" chosen and a key typed the
// result is "Topic", with an empty key it is "".
std::string HostPage::ListItem(const QComboBox* items, const QLineEdit* key) const {
    // Without a key the listing is unfiltered.
    return key->text().isEmpty() ? std::string() : Utf8(items->currentData().toString());
}

// Turns an action into a method name and its arguments, then calls the control. Login has its own
// path because it also has to settle a pending automatic attempt; actions without a case here go
// out with no arguments. Errors the control throws end up in the status line.
void HostPage::Run(PageAction action) {
    std::vector<automation::Variant> args;
    switch (action) {
        case PageAction::Login:
            Login();
            return;
        case PageAction::ListChannels:
            args = {
                automation::Variant::Text(text::Utf8ToCp949(ListItem(m_channelItem, m_channelKey))),
                automation::Variant::Text(text::Utf8ToCp949(Utf8(m_channelKey->text())))};
            break;
        case PageAction::ListUsers:
            args = {automation::Variant::Text(text::Utf8ToCp949(ListItem(m_userItem, m_userKey))),
                    automation::Variant::Text(text::Utf8ToCp949(Utf8(m_userKey->text())))};
            break;
        case PageAction::SendMessage:
        case PageAction::SendWhisper:
            // Return or a button press on an empty line sends nothing.
            if (m_message->text().isEmpty()) {
                return;
            }
            args = {automation::Variant::Text(text::Utf8ToCp949(Utf8(m_message->text())))};
            break;
        default:
            break;
    }
    try {
        // From another tab the control only switches to the list, with a listing of
        // everything; a filter the user typed takes a second request, on that tab.
        const int listTab = action == PageAction::ListChannels ? PageState::kRoomListTab
                            : action == PageAction::ListUsers  ? PageState::kUserListTab
                                                               : -1;
        // For actions other than the listings this picks the user key, but it is not read then:
        // listTab is -1 and the condition below stops at its first test.
        const QLineEdit* key = action == PageAction::ListChannels ? m_channelKey : m_userKey;
        // With the user list showing and "jazz" typed as a room filter, the first call goes out
        // with two empty texts to switch tabs, the second with the filter. With no key typed, or
        // on the right tab already, one call is enough.
        if (listTab >= 0 && m_state.tab != listTab && !key->text().isEmpty()) {
            m_control.Call(MethodOf(action),
                           {automation::Variant::Text(""), automation::Variant::Text("")});
        }
        // A text the control refused with a box (too much still waiting, nobody picked to
        // whisper to) stays in the line to be sent again; only a text it took is cleared.
        const int boxes = m_modal.BoxCount();
        m_control.Call(MethodOf(action), std::move(args));
        // An unchanged box count means the control took the text without objecting. When the call
        // throws, this is skipped as well, so the text stays in the line.
        if ((action == PageAction::SendMessage || action == PageAction::SendWhisper) &&
            m_modal.BoxCount() == boxes) {
            m_message->clear();
        }
    } catch (const automation::DispatchError& e) {
        ShowError(text::Cp949ToUtf8(e.description()));
    }
}

void HostPage::Login() {
    // The user's own login replaces a pending attempt.
    if (m_reconnect.Pending()) {
        m_reconnect.Cancel(false);
    }
    // An automatic attempt may have left the boxes quiet; for a login the user asked for they have
    // to appear as boxes again.
    m_modal.SetQuiet(false);
    try {
        m_control.Call("Login");
    } catch (const automation::DispatchError& e) {
        ShowError(text::Cp949ToUtf8(e.description()));
    }
}

// The automatic login that m_reconnect starts. It returns whether the attempt went out, not
// whether it succeeded; the outcome arrives later as a connection state in OnEvent.
bool HostPage::LoginAgain() {
    const std::string nickname = m_modal.Nickname();
    // With no nickname to repeat, the user has to be asked, so this becomes an ordinary login with
    // its dialogs shown. It counts as an attempt made.
    if (nickname.empty()) {
        Login();
        return true;
    }
    // The nickname dialog is answered as the user answered it last time; until this
    // attempt ends (state 4 or 0), the control's message boxes go to the status line.
    m_modal.SetQuiet(true);
    ui::CScriptedModalRunner answer;
    // The answer has to be set up before the call, because the dialog opens while Login is
    // running.
    answer.ExpectDialog(IDD_NICKNAME,
                        {ui::step::Type(IDC_NICKNAME, nickname), ui::step::Click(ui::IDOK)});
    bool sent = false;
    try {
        m_control.Call("Login");
        // Counts as sent only when the scripted answer ran without errors, no box came up and the
        // nickname dialog really closed with OK. A login that never opened the dialog counts as
        // not sent.
        sent = answer.Errors().empty() && answer.MessageBoxes().empty() &&
               !answer.Dialogs().empty() && answer.Dialogs().back().result == ui::IDOK;
        if (!answer.MessageBoxes().empty()) {
            ShowError(text::Cp949ToUtf8(answer.MessageBoxes().back().text));
        }
    } catch (const automation::DispatchError& e) {
        ShowError(text::Cp949ToUtf8(e.description()));
    }
    // No attempt is under way whose end would switch the boxes back on in OnEvent, so it is done
    // here.
    if (!sent) {
        m_modal.SetQuiet(false);
    }
    return sent;
}

// Handles events carrying exactly one argument that converts to an integer; others are dropped
// without a trace. Within a state change the order matters: what depends on the old state is read
// before the new one is stored.
void HostPage::OnEvent(const HostedControl::Event& e) {
    if (e.args.size() != 1) {
        return;
    }
    int value = 0;
    try {
        value = e.args[0].ToI4();
    } catch (const automation::DispatchError&) {
        return;
    }
    if (e.name == "OnConnectionState") {
        // Has to come before the new state is stored, since LoggedIn() must still answer for the
        // session that is ending.
        if (value == PageState::kDisconnected && m_state.LoggedIn()) {
            RememberRoomShown();
        }
        m_state.connection = value;
        // Either state ends a login attempt, well or badly, so later boxes are shown to the user
        // again.
        if (value == PageState::kLoggedIn || value == PageState::kDisconnected) {
            m_modal.SetQuiet(false);
        }
        if (value == PageState::kLoggedIn) {
            // A successful login makes older errors and notes out of date.
            m_note.clear();
            m_state.loggedInOnce = true;
            // The nickname the login went out with; the server's renames follow.
            SetNickname(text::Cp949ToUtf8(m_modal.Nickname()));
        } else if (value == PageState::kDisconnected) {
            SetNickname({});
        }
        // After Shutdown a lost connection must not set off another login.
        if (!m_shutDown) {
            m_reconnect.OnConnectionState(value);
        }
        // Comes after m_reconnect has seen the state, because the text for a refused nickname
        // depends on whether an attempt is pending.
        ShowState();
    } else if (e.name == "OnTabSelChanged") {
        m_state.tab = value;
        // The user's choice while the connection is gone is what comes back; once logged
        // in again, the user's choice stands. The login's own switch to the room list
        // comes before its state 4.
        if (m_state.connection == PageState::kDisconnected) {
            RememberRoomShown();
        } else if (m_state.LoggedIn()) {
            m_roomShownBeforeLoss.reset();
        }
    }
    // Runs after each event that got past the argument checks, whatever its name, so the widgets
    // never lag behind m_state.
    UpdateEnabled();
}

// The input fields and filter combos share the state of the button that uses them; SetFilter and
// TypeInto rely on this when they refuse a disabled field.
void HostPage::UpdateEnabled() {
    for (const Button& b : m_buttons) {
        b.button->setEnabled(m_state.Enabled(b.action));
    }
    m_channelItem->setEnabled(m_state.Enabled(PageAction::ListChannels));
    m_channelKey->setEnabled(m_state.Enabled(PageAction::ListChannels));
    m_userItem->setEnabled(m_state.Enabled(PageAction::ListUsers));
    m_userKey->setEnabled(m_state.Enabled(PageAction::ListUsers));
    m_message->setEnabled(m_state.Enabled(PageAction::SendMessage));
}

// The single place where the nickname changes, so that the title and the notifications can't
// disagree. An empty name stands for not being logged in.
void HostPage::SetNickname(std::string nickname) {
    m_nickname = std::move(nickname);
    m_notifications->SetNickname(m_nickname);
    ShowState();
}

void HostPage::ShowRoom(const std::string& room) {
    ControlViews views(m_control.Window());
    // If the room has been left meanwhile, FindTab gives -1 and ClickTab does nothing. Of two tabs
    // with the same text, the first is clicked.
    views.ClickTab(views.FindTab(room));
}

// Notes the room on the selected tab so that OnRoomOpen can return to it after the next login.
// When a list tab is selected, an earlier note is dropped instead: the user was not in a room, so
// none is to come back.
void HostPage::RememberRoomShown() {
    ControlViews views(m_control.Window());
    const auto room = views.CurrentRoom();
    const int tab = room ? views.TabOfSlot(room->slot) : -1;
    if (tab < 0) {
        m_roomShownBeforeLoss.reset();
        return;
    }
    // Slot and name are both kept, because either alone could point to another room after the
    // login.
    m_roomShownBeforeLoss =
        RoomShown{room->slot, text::Cp949ToUtf8(views.Tabs()->GetItemText(tab))};
}

// Called for each room that opens, but acts only after a loss, once logged in, and for the
// remembered name. Rooms that don't match leave the note in place for one that opens later.
void HostPage::OnRoomOpen(const std::string& room) {
    if (!m_roomShownBeforeLoss || !m_state.LoggedIn() || room != m_roomShownBeforeLoss->name) {
        return;
    }
    ControlViews views(m_control.Window());
    const int tab = views.TabOfSlot(m_roomShownBeforeLoss->slot);
    // The slot has to hold this very room. If "Jazz" was remembered in slot 1 and another room
    // sits there now, nothing is clicked.
    if (tab < 0 || text::Cp949ToUtf8(views.Tabs()->GetItemText(tab)) != room) {
        return;
    }
    // Cleared before the click, so the room is brought back once and later openings leave the
    // user's tab alone.
    m_roomShownBeforeLoss.reset();
    views.ClickTab(tab);
}

// With an empty line, or with completion switched off, Tab keeps its usual job of moving the
// focus. Returning true for a handled key stops Qt from doing that too.
bool HostPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_message && event->type() == QEvent::KeyPress && m_completion) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_message->text().isEmpty()) {
            // Shift+Tab reaches Qt as Backtab and steps through the candidates backwards.
            CompleteNickname(key == Qt::Key_Tab);
            return true;  // Tab stays in a line being typed
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gathers the candidates from the current room's member list on each key press, so people who came
// or left are taken into account. On a list tab there is no member list and the candidates are
// empty.
void HostPage::CompleteNickname(bool forward) {
    QStringList nicknames;
    if (ui::CReportList* members = ControlViews(m_control.Window()).List(ScriptView::Members)) {
        for (const auto& row : ControlViews::Rows(*members)) {
            // The user's own nickname is left out; both sides are UTF-8 here, as Rows has
            // converted the cells.
            if (!row.empty() && row[0] != m_nickname) {
                nicknames << Q(row[0]);
            }
        }
    }
    auto done =
        m_completer.Complete({m_message->text(), m_message->cursorPosition()}, nicknames, forward);
    if (done) {
        m_message->setText(done->text);
        // setText puts the cursor at the end, so the position has to be set after it.
        m_message->setCursorPosition(done->cursor);
    }
}

// Puts a confirmation into the status line for an invitation the control accepted. Names are
// copied into strings now because the check runs later, when the dialog's list may be gone.
void HostPage::ConfirmInvitation(ui::CDialogBox& dialog) {
    ui::CReportList* users = dialog.GetReportList(IDC_INVITE_USERS);
    ControlViews views(m_control.Window());
    auto room = views.CurrentRoom();
    // Without a selected user or a current room there is nothing to confirm; past this point the
    // row index is valid.
    if (users == nullptr || users->GetSelectedItem() < 0 || !room) {
        return;
    }
    const std::string nickname = text::Cp949ToUtf8(users->GetItemText(users->GetSelectedItem(), 0));
    // CurrentRoom was found through the selected tab, so the tab strip exists and the slot has a
    // tab.
    const std::string roomName =
        text::Cp949ToUtf8(views.Tabs()->GetItemText(views.TabOfSlot(room->slot)));
    // The control sends it once the dialog is gone, or says in a box why it does not.
    const int boxes = m_modal.BoxCount();
    // A zero timer waits until control is back in the event loop. If a box has come up by then,
    // the count differs and no success is reported. With the page as context, the check is dropped
    // if the page is destroyed first.
    QTimer::singleShot(0, this, [this, boxes, nickname, roomName] {
        if (m_modal.BoxCount() == boxes) {
            m_note = "'" + nickname + "'님을 '" + roomName + "' 방으로 초대했습니다.";
            ShowState();
        }
    });
}

// Rebuilds the title and the status line from the current state, so it can be called after any
// change. Nickname "Ann" and server "S" give "Confab — Ann @ S"; without a nickname it is "Confab
// — S".
void HostPage::ShowState() {
    std::string title = "Confab — ";
    if (!m_nickname.empty()) {
        title += m_nickname + " @ ";
    }
    setWindowTitle(Q(title + m_server));
    std::string text;
    switch (m_state.connection) {
        case PageState::kDisconnected:
            text = "연결되어 있지 않습니다.";
            break;
        case PageState::kConnecting:
            text = m_server + "에 연결하는 중입니다.";
            break;
        case PageState::kNicknameRefused:
            // An automatic login asks nobody: it tries the same nickname again later.
            text = m_reconnect.Pending() ? "로그인하지 못했습니다."
                                         : "대화명을 쓸 수 없습니다. 다른 대화명을 입력하세요.";
            break;
        case PageState::kRegistering:
            text = "로그인하는 중입니다.";
            break;
        case PageState::kLoggedIn:
            text = m_server + "에 로그인했습니다.";
            break;
        default:
            text = "로그인하지 않았습니다. 서버: " + m_server;
            break;
    }
    // The note is added to the state's text and never replaces it, so the connection state stays
    // visible beside an error.
    if (!m_note.empty()) {
        text += " " + m_note;
    }
    m_status->setText(Q(text));
}

// Takes UTF-8, so callers convert the control's descriptions first. The error takes the place of
// an earlier note.
void HostPage::ShowError(const std::string& what) {
    m_note = "오류: " + what;
    ShowState();
}

// Joins the two status bar texts as the user sees them side by side: the state with its note, then
// the progress of the automatic login if there is any.
std::string HostPage::StatusText() const {
    std::string status = Utf8(m_status->text());
    if (!m_reconnectText->text().isEmpty()) {
        status += ' ';
        status += Utf8(m_reconnectText->text());
    }
    return status;
}

// Presses a button by its exact label, as a script would. The reasons for refusing are told apart
// in *error: no such button, cancel not shown, or disabled; *error is left alone on success.
bool HostPage::PressButton(const std::string& label, std::string* error) {
    QPushButton* found = nullptr;
    for (const Button& b : m_buttons) {
        if (label == b.label) {
            found = b.button;
        }
    }
    // The cancel button is not in m_buttons, since it belongs to no action, and is looked for
    // separately.
    if (found == nullptr && Utf8(m_reconnectCancel->text()) == label) {
        found = m_reconnectCancel;
        // Qt also calls a widget invisible while its window is hidden, so this needs the page to
        // be shown.
        if (!found->isVisible()) {
            *error = "button \"" + label + "\" is not shown: no login attempt is pending";
            return false;
        }
    }
    if (found == nullptr) {
        std::string labels;
        for (const Button& b : m_buttons) {
            labels += (labels.empty() ? "" : ", ") + std::string(b.label);
        }
        *error = "no button \"" + label + "\" (there are " + labels + ", 취소)";
        return false;
    }
    if (!found->isEnabled()) {
        *error = "button \"" + label + "\" is disabled";
        return false;
    }
    // Goes through the same clicked signal as the mouse. Qt ignores click() on a disabled button,
    // hence the check above that turns this into an error.
    found->click();
    return true;
}

// Sets one of three fields by its script name, refusing a disabled one just as a user could not
// type there.
bool HostPage::TypeInto(const std::string& field, const std::string& text, std::string* error) {
    QLineEdit* edit = field == "message"      ? m_message
                      : field == "channelkey" ? m_channelKey
                      : field == "userkey"    ? m_userKey
                                              : nullptr;
    if (edit == nullptr) {
        *error = "no field \"" + field + "\"";
        return false;
    }
    if (!edit->isEnabled()) {
        *error = "the field \"" + field + "\" is disabled";
        return false;
    }
    // Replaces what was in the field and sends nothing; a button press has to follow.
    edit->setText(Q(text));
    return true;
}

// Sets a listing's filter without requesting the list. A list name other than "channels" means the
// user list.
bool HostPage::SetFilter(const std::string& list, const std::string& item, const std::string& key,
                         std::string* error) {
    QComboBox* combo = list == "channels" ? m_channelItem : m_userItem;
    // The item name is tried first and the visible label second, so both "Topic" and "주제" choose
    // the same entry.
    int index = combo->findData(Q(item));
    if (index < 0) {
        index = combo->findText(Q(item));
    }
    if (index < 0) {
        *error = "the " + list + " filter has no item \"" + item + "\"";
        return false;
    }
    combo->setCurrentIndex(index);
    return TypeInto(list == "channels" ? "channelkey" : "userkey", key, error);
}

// A snapshot read from the widgets and m_state at the time of the call. Buttons are keyed by
// label, so labels have to stay distinct or one entry would overwrite another.
QJsonObject HostPage::StateJson() const {
    QJsonObject buttons;
    for (const Button& b : m_buttons) {
        buttons[Q(b.label)] = b.button->isEnabled();
    }
    return {{"status", Q(StatusText())},
            {"title", windowTitle()},
            {"server", Q(m_server)},
            {"connection", m_state.connection},
            {"tab", m_state.tab},
            {"buttons", buttons},
            {"message", m_message->text()},
            {"window", QJsonObject{{"width", width()}, {"height", height()}}},
            {"reconnect", QJsonObject{{"pending", m_reconnect.Pending()},
                                      {"secondsLeft", m_reconnect.SecondsLeft()},
                                      {"delay", m_reconnect.Delay()},
                                      {"attempt", m_reconnect.Attempt()},
                                      {"cancelled", m_reconnect.Cancelled()}}}};
}

void HostPage::Shutdown() {
    // Set first, so a connection state arriving during the steps below can't reach m_reconnect and
    // schedule a login.
    m_shutDown = true;
    m_activity->Stop();
    m_reconnect.Stop();
    // From here on the control's events no longer reach this page.
    m_control.ClearListeners();
}

// The links are cut before the close is accepted, while the widgets the callbacks use still exist.
void HostPage::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

}  // namespace host
