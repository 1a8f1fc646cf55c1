#include "platform/ui/EditBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace detail {

namespace {
// The characters of text, from its start, that fit into room bytes (never half a
// surrogate pair); room keeps what is left.
QString TakeWhatFits(const QString& text, std::size_t& room) {
    QString fits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            one += text[++i];
        }
        std::size_t b = Cp949Bytes(one);
        if (b > room) {
            break;
        }
        room -= b;
        fits += one;
    }
    return fits;
}

// A multi-line edit that lets Enter through to the dialog unless it wants it.
class MultiLineEdit : public QPlainTextEdit {
public:
    MultiLineEdit(QWidget* parent, bool wantReturn)
        : QPlainTextEdit(parent), m_wantReturn(wantReturn) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!m_wantReturn && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            e->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

private:
    bool m_wantReturn;
};
}  // namespace

void GoToControl(WindowState& s) {
    if (QWidget* f = s.FocusWidget()) {
        f->setFocus(Qt::OtherFocusReason);
    }
    if (auto* e = dynamic_cast<EditState*>(&s); e && e->line) {
        e->line->selectAll();
    }
}

EditState::EditState(CWnd* o, const CCreateStruct& cs) : WindowState(o, WindowKind::Edit, cs) {
    QWidget* parentWidget = ParentWidgetFor(cs);
    if (cs.style & ES_MULTILINE) {
        multi = new MultiLineEdit(parentWidget, (cs.style & ES_WANTRETURN) != 0);
        multi->setTabChangesFocus(true);
        multi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        multi->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
        multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        multi->setReadOnly((cs.style & ES_READONLY) != 0);
        multi->setFrameStyle((cs.style & WS_BORDER) || (cs.exStyle & WS_EX_CLIENTEDGE)
                                 ? (QFrame::StyledPanel | QFrame::Sunken)
                                 : QFrame::NoFrame);
        multi->document()->setUndoRedoEnabled(true);
        QObject::connect(multi, &QPlainTextEdit::textChanged, this, [this] { OnChanged(); });
        Attach(multi);
    } else {
        line = new QLineEdit(parentWidget);
        line->setFrame((cs.style & WS_BORDER) || (cs.exStyle & WS_EX_CLIENTEDGE));
        line->setReadOnly((cs.style & ES_READONLY) != 0);
        if (cs.style & ES_PASSWORD) {
            line->setEchoMode(QLineEdit::Password);
        }
        QObject::connect(line, &QLineEdit::textChanged, this,
                         [this](const QString&) { OnChanged(); });
        Attach(line);
    }
    ShowReadOnly((cs.style & ES_READONLY) != 0);
}

// A read-only edit is drawn on the face colour of dialogs, so that it reads as text
// to look at rather than a box to type into.
void EditState::ShowReadOnly(bool ro) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base,
               QApplication::palette().color(ro ? QPalette::Button : QPalette::Base));
    widget->setPalette(p);
}

void EditState::SetText(const QString& given) {
    QString t = given;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    programmatic = true;
    if (line) {
        line->setText(t);
    } else if (multi) {
        multi->setPlainText(t);
    }
    programmatic = false;
    accepted = Text();
}

QString EditState::Text() const {
    if (line) {
        return line->text();
    }
    return multi ? multi->toPlainText() : QString();
}

QWidget* EditState::FocusWidget() const {
    return widget;
}

void EditState::OnChanged() {
    QString now = Text();
    if (programmatic) {
        accepted = now;
        // A single-line edit reports text set by the program too; a multi-line one does not.
        if (line) {
            CommandParent(EN_CHANGE);
        }
        return;
    }
    if (now == accepted) {
        // A multi-line edit reports a syllable being composed as a change of its
        // document; the text itself is as it was.
        return;
    }
    if (limitBytes > 0) {
        std::size_t bytes = Cp949Bytes(now);
        if (bytes > static_cast<std::size_t>(limitBytes) && bytes > Cp949Bytes(accepted)) {
            // Keep of the inserted text what fits (a paste is cut at a character
            // boundary, a typed character that does not fit is refused), caret after it.
            qsizetype prefix = 0;
            qsizetype maxPrefix = std::min(now.size(), accepted.size());
            while (prefix < maxPrefix && now[prefix] == accepted[prefix]) {
                ++prefix;
            }
            qsizetype suffix = 0;
            while (suffix < maxPrefix - prefix &&
                   now[now.size() - 1 - suffix] == accepted[accepted.size() - 1 - suffix]) {
                ++suffix;
            }
            QString inserted = now.mid(prefix, now.size() - suffix - prefix);
            QString kept = accepted.left(prefix) + accepted.mid(accepted.size() - suffix);
            std::size_t room = RoomBeside(kept);
            QString fits = TakeWhatFits(inserted, room);
            QString result = accepted.left(prefix) + fits + accepted.mid(accepted.size() - suffix);
            int caret = static_cast<int>(prefix + fits.size());
            if (line) {
                QSignalBlocker block(line);
                line->setText(result);
                line->setCursorPosition(caret);
            } else if (multi) {
                QSignalBlocker block(multi);
                multi->setPlainText(result);
                QTextCursor c = multi->textCursor();
                c.setPosition(caret);
                multi->setTextCursor(c);
            }
            if (result == accepted) {
                return;
            }
            now = result;
        }
    }
    accepted = now;
    CommandParent(EN_CHANGE);
}

std::size_t EditState::RoomBeside(const QString& kept) const {
    std::size_t keptBytes = Cp949Bytes(kept);
    std::size_t limit = static_cast<std::size_t>(limitBytes);
    return keptBytes >= limit ? 0 : limit - keptBytes;
}

bool EditState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod && watched == widget && limitBytes > 0 &&
        !forwardingInput && LimitInputMethod(*static_cast<QInputMethodEvent*>(event))) {
        return true;
    }
    return WindowState::eventFilter(watched, event);
}

// An input method commits text and shows the syllable it is still composing (the
// preedit) in one event. The commit is cut to what the limit leaves room for, and the
// preedit is shown only while it would fit once committed, so a composed syllable never
// appears where it cannot stay. True when a cut event went in instead of this one.
bool EditState::LimitInputMethod(QInputMethodEvent& e) {
    QString text = Text();
    qsizetype cursor = 0;
    qsizetype selStart = 0;
    qsizetype selEnd = 0;
    if (line) {
        cursor = line->cursorPosition();
        selStart = line->hasSelectedText() ? line->selectionStart() : cursor;
        selEnd = line->hasSelectedText() ? line->selectionEnd() : cursor;
    } else if (multi) {
        QTextCursor c = multi->textCursor();
        cursor = c.position();
        selStart = c.selectionStart();
        selEnd = c.selectionEnd();
    } else {
        return false;
    }
    // What stays of the text once the commit has replaced the selection and the range
    // the input method names around the caret.
    QString kept = text.left(selStart) + text.mid(selEnd);
    cursor = selStart;
    if (!e.commitString().isEmpty() || e.replacementLength() > 0) {
        qsizetype from = std::clamp<qsizetype>(cursor + e.replacementStart(), 0, kept.size());
        qsizetype count = std::clamp<qsizetype>(e.replacementLength(), 0, kept.size() - from);
        kept.remove(from, count);
    }
    std::size_t room = RoomBeside(kept);
    const QString& given = e.commitString();
    QString commit = TakeWhatFits(given, room);
    bool preeditFits = Cp949Bytes(e.preeditString()) <= room;
    if (commit == given && preeditFits) {
        return false;
    }
    QInputMethodEvent cut(preeditFits ? e.preeditString() : QString(),
                          preeditFits ? e.attributes() : QList<QInputMethodEvent::Attribute>());
    cut.setCommitString(commit, e.replacementStart(), e.replacementLength());
    forwardingInput = true;
    QCoreApplication::sendEvent(widget, &cut);
    forwardingInput = false;
    return true;
}

void EditState::SetReadOnly(bool ro) {
    if (line) {
        line->setReadOnly(ro);
    } else if (multi) {
        multi->setReadOnly(ro);
    }
    ShowReadOnly(ro);
}

bool EditState::IsReadOnly() const {
    if (line) {
        return line->isReadOnly();
    }
    return multi && multi->isReadOnly();
}

}  // namespace detail

namespace {
detail::EditState* ES(const CWnd* w) {
    auto* s = static_cast<detail::EditState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::Edit) ? s : nullptr;
}
}  // namespace

const CMessageMap<CEditBox> CEditBox::kMessageMap{&CWnd::kMessageMap, {}};

CEditBox::CEditBox() = default;
CEditBox::~CEditBox() = default;

std::unique_ptr<detail::WindowState> CEditBox::NewWindowState(const CCreateStruct& cs) {
    return std::make_unique<detail::EditState>(this, cs);
}

bool CEditBox::CanSubclass(const detail::WindowState& state) const {
    return state.kind == detail::WindowKind::Edit;
}

void CEditBox::SetLimitText(int maxBytes) {
    if (auto* s = ES(this)) {
        s->limitBytes = std::max(0, maxBytes);
    }
}

int CEditBox::GetLimitText() const {
    auto* s = ES(this);
    return s ? s->limitBytes : 0;
}

void CEditBox::SetReadOnly(bool readOnly) {
    if (auto* s = ES(this)) {
        s->SetReadOnly(readOnly);
    }
}

bool CEditBox::IsReadOnly() const {
    auto* s = ES(this);
    return s && s->IsReadOnly();
}

bool CEditBox::IsMultiLine() const {
    auto* s = ES(this);
    return s && s->multi != nullptr;
}

void CEditBox::SetSel(int start, int end) {
    auto* s = ES(this);
    if (!s) {
        return;
    }
    int len = static_cast<int>(s->Text().size());
    int a = std::clamp(start, 0, len);
    int b = (end < 0) ? len : std::clamp(end, 0, len);
    if (s->line) {
        s->line->setSelection(a, b - a);
    } else if (s->multi) {
        QTextCursor c = s->multi->textCursor();
        c.setPosition(a);
        c.setPosition(b, QTextCursor::KeepAnchor);
        s->multi->setTextCursor(c);
    }
}

}  // namespace ui
