/*
 * Turns chat events into desktop notifications and brings the page back when one is clicked.
 * RoomLine, DialogShown and BoxShown each work out a key, a title, a body and perhaps a room, and
 * pass them to Ask, which drops them while notifications are off or a window of the application is
 * active. Ask records the room under the key in m_rooms, and Clicked looks it up there when the
 * notifier reports that key. Room lines are UTF-8, while texts from dialogs and boxes are CP949
 * and are converted first.
 */
#include "host/Notifications.h"

#include <QApplication>

#include "chatpr/irc/Markers.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

namespace host {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
QString FromCp949(const std::string& cp949) {
    return QString::fromStdString(text::Cp949ToUtf8(cp949));
}

// ASCII letters, digits and the underscore only. Hangul does not count, so a particle or title
// written straight after a nickname does not hide it.
bool Latin(QChar c) {
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_');
}

}  // namespace

Notifications::Notifications(QWidget& window, DesktopNotifier& notifier)
    : m_window(window),
      m_notifier(notifier),
      // The page, or a dialog of the control in front of it: the user is looking.
      m_windowActive([] { return QApplication::activeWindow() != nullptr; }),
      m_alert([&window] { QApplication::alert(&window); }) {
    // The handler keeps this, so the notifier must not report a click once this object is gone.
    m_notifier.OnClicked([this](const std::string& key) { Clicked(key); });
}

bool Notifications::Names(const QString& text, const QString& nickname) {
    if (nickname.isEmpty()) {
        return false;
    }
    // Looks at every occurrence, since an early one may sit inside a longer word. For "kim" in
    // "kimchi kim," the match at 0 is followed by "c" and is passed over; the one at 7 is followed
    // by a comma and counts.
    for (qsizetype at = text.indexOf(nickname, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(nickname, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + nickname.size();
        const bool joinedBefore = at > 0 && Latin(nickname.front()) && Latin(text[at - 1]);
        const bool joinedAfter = end < text.size() && Latin(nickname.back()) && Latin(text[end]);
        if (!joinedBefore && !joinedAfter) {
            return true;
        }
    }
    return false;
}

QString Notifications::FirstWords(const QString& text) {
    const std::string utf8 = text.toStdString();
    // The prefix length is counted in UTF-8 bytes, so the cut is made on the UTF-8 text and not on
    // the QString.
    QString words = QString::fromStdString(utf8.substr(chatpr::irc::ColourPrefixLength(utf8)));
    // The pair goes first; otherwise a "\r\n" would become two blanks.
    words.replace(QLatin1String("\r\n"), QLatin1String(" "));
    words.replace(u'\n', u' ');
    words.replace(u'\r', u' ');
    words = words.trimmed();
    if (words.size() > kBodyCharacters) {
        // At most 99 characters are kept, so that with the ellipsis the body stays within 100.
        words = words.left(kBodyCharacters - 1).trimmed() + QString::fromUtf8("…");
    }
    return words;
}

void Notifications::RoomLine(const ChatActivity::RoomLine& line) {
    using Kind = ChatActivity::RoomLine::Kind;
    // A whisper is meant for the user anyway, so it is announced without looking for the nickname.
    if (line.kind == Kind::Whisper) {
        Ask("whisper " + line.sender, Q(line.sender + "님의 귓속말 — " + line.room),
            FirstWords(Q(line.text)), line.room);
        return;
    }
    if (!Names(Q(line.text), Q(m_nickname))) {
        return;
    }
    if (line.kind == Kind::Action) {
        // As the room shows it, without the colour prefix.
        const std::string acted = line.text.substr(chatpr::irc::ColourPrefixLength(line.text));
        // The prefix had to be cut before "* " and the sender are put in front, because FirstWords
        // looks for it only at the start of the text.
        Ask("room " + line.room, Q(line.room), FirstWords(Q("* " + line.sender + " " + acted)),
            line.room);
    } else {
        Ask("room " + line.room, Q(line.sender + " — " + line.room), FirstWords(Q(line.text)),
            line.room);
    }
}

void Notifications::DialogShown(ui::CDialogBox& dialog) {
    switch (dialog.GetTemplateId()) {
        case IDD_NOTE: {
            // Read mode only: a note the user writes is no news.
            const ui::CEditBox* text = dialog.GetEditBox(IDC_NOTE_MESSAGE);
            if (text == nullptr || !text->IsReadOnly()) {
                return;
            }
            const QString sender = FromCp949(dialog.GetDlgItemText(IDC_NOTE_NICKNAME));
            Ask("note " + sender.toStdString(), sender + QString::fromUtf8("님의 쪽지"),
                FirstWords(FromCp949(dialog.GetDlgItemText(IDC_NOTE_MESSAGE))), {});
            return;
        }
        case IDD_INVITATION: {
            const QString message = FromCp949(dialog.GetDlgItemText(IDC_INVITATION_MESSAGE));
            // Only the message's first line is shown; a "\r" left at its end is trimmed away by
            // FirstWords.
            Ask("invitation", QString::fromUtf8("대화방 초대"),
                FirstWords(message.section(u'\n', 0, 0)), {});
            return;
        }
        case IDD_KICKED: {
            QString message = FromCp949(dialog.GetDlgItemText(IDC_KICKED_MESSAGE)).trimmed();
            const QString reason = FromCp949(dialog.GetDlgItemText(IDC_KICKED_REASON));
            if (!reason.isEmpty()) {
                message += QString::fromUtf8(" 사유: ") + reason;
            }
            Ask("kicked", QString::fromUtf8("추방"), FirstWords(message), {});
            return;
        }
        default:
            return;
    }
}

void Notifications::BoxShown(const std::string& text, const std::string& caption) {
    // The user's own kick without a reason comes as a box, not as dialog 210.
    if (caption == KO("추방")) {
        // The key is the same as for the dialog, so both forms of a kick share one entry in
        // m_rooms.
        Ask("kicked", QString::fromUtf8("추방"), FirstWords(FromCp949(text)), {});
    }
}

void Notifications::Ask(const std::string& key, const QString& summary, const QString& body,
                        const std::string& room) {
    if (!m_enabled || m_windowActive()) {
        return;
    }
    // m_alert and m_windowActive are called without a test, so their setters need a callable
    // function; m_showRoom may stay unset.
    m_alert();
    // Stored before Notify, so that a click finds its entry as soon as the notification is out. A
    // later event with the same key replaces the room.
    m_rooms[key] = room;
    m_notifier.Notify(key, summary, body);
}

void Notifications::Clicked(const std::string& key) {
    auto it = m_rooms.find(key);
    if (it == m_rooms.end()) {
        return;
    }
    if (m_window.isMinimized()) {
        m_window.showNormal();
    }
    m_window.raise();
    m_window.activateWindow();
    // A dialog or box still open is what the user has to answer first.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    if (!it->second.empty() && m_showRoom) {
        m_showRoom(it->second);
    }
}

}  // namespace host
