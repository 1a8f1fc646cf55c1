#include "platform/ui/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/ui/Screen.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

namespace {

class RichState : public detail::WindowState {
public:
    RichState(CWnd* o, const CCreateStruct& cs)
        : WindowState(o, detail::WindowKind::RichText, cs) {}

    QRect ClientRect() const override {
        if (!edit) {
            return {};
        }
        QRect r = edit->contentsRect();
        // isVisibleTo asks whether the bar would show if the edit did, so a window that is still
        // hidden also gets the bar's width taken off.
        if (edit->verticalScrollBar()->isVisibleTo(edit)) {
            r.setRight(r.right() - edit->verticalScrollBar()->sizeHint().width());
        }
        return r;
    }
    void SetText(const QString& t) override {
        if (!edit) {
            return;
        }
        // Closes an open block first, so that it does not span the replacement of the whole text.
        EndBatch();
        edit->document()->setPlainText(t);
        selection = QTextCursor(edit->document());
        // A new cursor starts at position 0; moving it to the end makes a following ReplaceSel
        // append.
        selection.movePosition(QTextCursor::End);
    }
    QString Text() const override { return edit ? edit->document()->toPlainText() : QString(); }
    void ApplyFont(const QFont& f) override {
        if (edit) {
            edit->setFont(f);
            edit->document()->setDefaultFont(f);
        }
    }
    QWidget* FocusWidget() const override { return edit; }

    // Shows the selection on the widget, unless selections are hidden; never scrolls.
    void ShowSelection() {
        if (hideSelection || !edit) {
            return;
        }
        EndBatch();
        // setTextCursor scrolls the caret into view, so the bar's value is saved here and put back
        // afterwards.
        int v = edit->verticalScrollBar()->value();
        mirroring = true;
        edit->setTextCursor(selection);
        mirroring = false;
        edit->verticalScrollBar()->setValue(v);
    }

    // Program changes in a row are laid out once, when the event loop next runs or when
    // something needs the layout; a history line is several appends.
    void Batch() {
        if (batching || !edit) {
            return;
        }
        batching = true;
        selection.beginEditBlock();
        // The call has edit as its context, so Qt drops it if the widget is destroyed first. If
        // something closed the block earlier, the call finds batching false and does nothing; if a
        // newer block is open by then, it closes that one early, which costs only an extra layout.
        QMetaObject::invokeMethod(
            edit, [this] { EndBatch(); }, Qt::QueuedConnection);
    }
    void EndBatch() {
        if (batching) {
            // Cleared first, because endEditBlock sends the document's change signals and a
            // handler that leads back here must not close the block twice.
            batching = false;
            // Edit blocks belong to the document, so this closes the right one even if selection
            // was assigned another cursor after Batch.
            selection.endEditBlock();
        }
    }

    QPlainTextEdit* edit = nullptr;
    bool batching = false;
    // The selection that the program works with; the widget's own cursor is the user's.
    QTextCursor selection;
    bool hideSelection = false;
    bool mirroring = false;
};

// Gives null when there is no state, no widget or a state of another kind. The static_cast checks
// nothing itself, so only base-class members may be read until the kind has matched.
RichState* RT(const CWnd* w) {
    auto* s = static_cast<RichState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::RichText) ? s : nullptr;
}

// characterCount includes the final paragraph separator that Qt keeps, so the last caret position
// is one less. For "abc" the count is 4 and len is 3, and both -1 and 10 give 3: a negative
// position means the end, not the start.
int Clamp(const QTextDocument* doc, long pos) {
    int len = doc->characterCount() - 1;
    if (pos < 0 || pos > len) {
        return len;
    }
    return static_cast<int>(pos);
}

}  // namespace

const CMessageMap<CRichText> CRichText::kMessageMap{&CWnd::kMessageMap, {}};

CRichText::CRichText() = default;
CRichText::~CRichText() = default;

std::unique_ptr<detail::WindowState> CRichText::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<RichState>(this, cs);
    // The plain-text widget lays out block by block: appending to a long history costs
    // the same at its millionth line as at its first. Character formats still apply.
    auto* edit = new QPlainTextEdit(detail::ParentWidgetFor(cs));
    // With undo off, inserts leave no undo record, so ReplaceSel can ignore its canUndo argument.
    edit->setUndoRedoEnabled(false);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setReadOnly((cs.style & ES_READONLY) != 0);
    edit->setTabChangesFocus(false);
    // The sunken edge wins when both this bit and WS_BORDER are set.
    if (cs.exStyle & WS_EX_CLIENTEDGE) {
        edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else if (cs.style & WS_BORDER) {
        edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        edit->setFrameStyle(QFrame::NoFrame);
    }
    edit->document()->setDocumentMargin(1);
    state->edit = edit;
    state->selection = QTextCursor(edit->document());
    // raw stays valid after the unique_ptr is handed to the caller, and as the context object of
    // the connection it makes Qt disconnect when the state is destroyed.
    RichState* raw = state.get();
    // What the user does with the caret becomes the program's selection too.
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, raw, [raw] {
        if (!raw->mirroring && raw->edit) {
            raw->selection = raw->edit->textCursor();
        }
    });
    // Mouse events of a scroll area arrive at its viewport, not at the outer widget.
    state->mouseTarget = edit->viewport();
    state->mouseMessages = false;
    state->Attach(edit);
    return state;
}

long CRichText::GetTextLength() const {
    RichState* s = RT(this);
    // Leaves out the final paragraph separator: an empty document has a count of 1 and a length of
    // 0.
    return s ? s->edit->document()->characterCount() - 1 : 0;
}

void CRichText::SetSel(long start, long end) {
    RichState* s = RT(this);
    if (!s) {
        return;
    }
    s->Batch();
    QTextDocument* doc = s->edit->document();
    s->selection.setPosition(Clamp(doc, start));
    // KeepAnchor leaves the anchor at start, so the caret is at end even when end is the smaller
    // one. SetSel(5, 2) puts the caret at 2, and GetSel then reports 2 and 5, in ascending order.
    s->selection.setPosition(Clamp(doc, end), QTextCursor::KeepAnchor);
    s->ShowSelection();
}

void CRichText::GetSel(long& start, long& end) const {
    start = end = 0;
    if (RichState* s = RT(this)) {
        start = s->selection.selectionStart();
        end = s->selection.selectionEnd();
    }
}

void CRichText::ReplaceSel(const std::string& text, bool) {
    RichState* s = RT(this);
    if (!s) {
        return;
    }
    // While selections are shown, ShowSelection below closes this block at once; it stays open
    // over several calls only while they are hidden.
    s->Batch();
    QString t = detail::ToQt(text);
    // Makes "a\r\nb" go in as "a\nb", one line break, which insertText turns into a new paragraph.
    t.remove(QChar('\r'));
    s->selection.insertText(t);
    s->ShowSelection();
}

bool CRichText::SetSelectionColor(COLORREF colour) {
    RichState* s = RT(this);
    if (!s) {
        return false;
    }
    s->Batch();
    QTextCharFormat f;
    f.setForeground(detail::ToQColor(colour));
    // With nothing selected, the colour goes into the cursor's own format and applies to what
    // ReplaceSel inserts next at that place.
    s->selection.mergeCharFormat(f);
    return true;
}

bool CRichText::SetSelectionTabStops(const std::vector<int>& twips) {
    RichState* s = RT(this);
    if (!s) {
        return false;
    }
    s->Batch();
    double dpi = GetScreenDeviceCaps(LOGPIXELSX);
    QList<QTextOption::Tab> tabs;
    for (int t : twips) {
        // Tab positions are in pixels: 720 twips at 96 dpi give 720 * 96 / 1440 = 48.
        tabs.append(QTextOption::Tab(t * dpi / 1440.0, QTextOption::LeftTab));
    }
    QTextBlockFormat f;
    f.setTabPositions(tabs);
    s->selection.mergeBlockFormat(f);
    // The plain-text layout takes its tab stops from the document's text option, so the
    // stops set last hold for every paragraph of the view.
    QTextOption option = s->edit->document()->defaultTextOption();
    // Setting the option lays out the whole document again, so it is skipped when the stops are
    // unchanged.
    if (option.tabs() != tabs) {
        option.setTabs(tabs);
        s->edit->document()->setDefaultTextOption(option);
    }
    return true;
}

void CRichText::LineScroll(int lines) {
    RichState* s = RT(this);
    if (s) {
        // Text still waiting in an open block must be laid out first, or the bar's range would not
        // cover it yet.
        s->EndBatch();
    }
    if (!s) {
        return;
    }
    // The plain-text view scrolls in lines already.
    QScrollBar* bar = s->edit->verticalScrollBar();
    // setValue keeps to the bar's range, so scrolling by -10 from 3 stops at 0.
    bar->setValue(bar->value() + lines);
}

bool CRichText::IsLastLineVisible() const {
    RichState* s = RT(this);
    if (!s) {
        return true;
    }
    s->EndBatch();
    // The bottom row of the view lies at or past the text's end: below the last line, or
    // on the empty line after a final line break. The search runs from the view's first
    // line down, so it costs what the view shows, not what the text holds; a view that
    // is not shown keeps its size.
    const QPoint bottomLeft(0, s->edit->viewport()->height() - 1);
    return s->edit->cursorForPosition(bottomLeft).position() ==
           s->edit->document()->characterCount() - 1;
}

void CRichText::ScrollToEnd() {
    RichState* s = RT(this);
    if (!s) {
        return;
    }
    s->EndBatch();
    QScrollBar* bar = s->edit->verticalScrollBar();
    bar->setValue(bar->maximum());
}

int CRichText::GetFirstVisibleLine() const {
    RichState* s = RT(this);
    if (s) {
        s->EndBatch();
    }
    if (!s) {
        return 0;
    }
    // Takes the block under a point just below the top edge. Wrapped rows share one block, so this
    // counts paragraphs from 0, not rows on screen.
    return s->edit->cursorForPosition(QPoint(0, 1)).block().blockNumber();
}

int CRichText::GetLineCount() const {
    RichState* s = RT(this);
    if (s) {
        s->EndBatch();
    }
    // An empty text still has one block, so a live window reports at least 1.
    return s ? s->edit->document()->blockCount() : 0;
}

void CRichText::HideSelection(bool hide, bool) {
    RichState* s = RT(this);
    if (s) {
        s->EndBatch();
    }
    if (!s) {
        return;
    }
    s->hideSelection = hide;
    if (hide) {
        // The widget keeps only a caret where the program's selection ends.
        QTextCursor caret = s->edit->textCursor();
        // Only a copy of the widget's cursor is cleared; selection keeps its range, so
        // ShowSelection can draw it again later. The mirroring flag below keeps the bare caret
        // from being copied over it.
        caret.clearSelection();
        int v = s->edit->verticalScrollBar()->value();
        s->mirroring = true;
        s->edit->setTextCursor(caret);
        s->mirroring = false;
        s->edit->verticalScrollBar()->setValue(v);
    } else {
        s->ShowSelection();
    }
}

void CRichText::SetReadOnly(bool readOnly) {
    if (RichState* s = RT(this)) {
        s->edit->setReadOnly(readOnly);
    }
}

std::string CRichText::GetText() const {
    RichState* s = RT(this);
    // The text is current even inside an open block, as only the layout waits, so no EndBatch is
    // needed.
    return s ? detail::FromQt(s->edit->document()->toPlainText()) : std::string();
}

std::vector<CTextRun> CRichText::GetRuns() const {
    std::vector<CTextRun> runs;
    RichState* s = RT(this);
    if (s) {
        s->EndBatch();
    }
    if (!s) {
        return runs;
    }
    // Text without a colour of its own has no foreground brush and is reported as black, whatever
    // the palette draws it in.
    auto colourOf = [](const QTextCharFormat& f) -> COLORREF {
        return f.foreground().style() == Qt::NoBrush ? RGB(0, 0, 0)
                                                     : detail::FromQColor(f.foreground().color());
    };
    QString pending;
    COLORREF pendingColour = 0;
    // Joins neighbouring pieces of one colour, since Qt also splits fragments where other
    // attributes differ. Red "ab", a red line break and blue "c" become two runs, "ab\n" and "c".
    auto add = [&](const QString& t, COLORREF c) {
        if (t.isEmpty()) {
            return;
        }
        if (!pending.isEmpty() && c != pendingColour) {
            runs.push_back({detail::FromQt(pending), pendingColour});
            pending.clear();
        }
        pending += t;
        pendingColour = c;
    };
    for (QTextBlock b = s->edit->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            add(frag.text(), colourOf(frag.charFormat()));
        }
        QTextBlock next = b.next();
        if (next.isValid()) {
            // A block's character format is that of the line break before it.
            add(QStringLiteral("\n"), colourOf(next.charFormat()));
        }
    }
    // add pushes a run only when another colour arrives, so the last one is still pending here.
    if (!pending.isEmpty()) {
        runs.push_back({detail::FromQt(pending), pendingColour});
    }
    return runs;
}

std::vector<int> CRichText::GetTabStopsAt(long position) const {
    std::vector<int> out;
    RichState* s = RT(this);
    if (!s) {
        return out;
    }
    QTextBlock b = s->edit->document()->findBlock(Clamp(s->edit->document(), position));
    double dpi = GetScreenDeviceCaps(LOGPIXELSX);
    for (const QTextOption::Tab& t : b.blockFormat().tabPositions()) {
        // Reverses the conversion in SetSelectionTabStops, 48 pixels at 96 dpi giving 720; adding
        // 0.5 keeps a result such as 719.99 from being cut to 719.
        out.push_back(static_cast<int>(t.position * 1440.0 / dpi + 0.5));
    }
    return out;
}

CPoint CRichText::GetCharPos(long position) const {
    RichState* s = RT(this);
    if (s) {
        s->EndBatch();
    }
    if (!s) {
        return {};
    }
    // A cursor of its own, so that neither the program's selection nor the user's caret moves.
    QTextCursor c(s->edit->document());
    c.setPosition(Clamp(s->edit->document(), position));
    QRect r = s->edit->cursorRect(c);
    // cursorRect answers in viewport coordinates, and a frame shifts the viewport within the
    // widget.
    QPoint client = detail::WidgetToClient(*s, s->edit->viewport(), r.topLeft());
    return detail::FromQPoint(client);
}

}  // namespace ui
