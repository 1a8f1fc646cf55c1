/*
 * Shows coloured, line-based text in a scrolling view and reads it back as CP949. NewWindowState
 * builds the Qt widget from the window styles and ties it to a HistoryState. The public calls
 * reach that state through HS, and do nothing or return empty values while there is no window.
 * Text is converted to UTF-16 on the way in and held in the widget's lines, which the line, run
 * and selection queries read directly.
 */
#include "platform/ui/HistoryView.h"

#include <QScrollBar>
#include <cmath>

#include "platform/settings/UserSettings.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/HistoryWidget.h"
#include "platform/ui/detail/Internals.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

namespace {

using detail::HistoryLines;
using detail::HistoryWidget;

// Joins the generic window code to the history widget. The overrides test view because the state
// is constructed before the widget is assigned to it.
class HistoryState : public detail::WindowState {
public:
    HistoryState(CWnd* o, const CCreateStruct& cs)
        : WindowState(o, detail::WindowKind::History, cs) {}

    QRect ClientRect() const override {
        if (!view) {
            return {};
        }
        // The client area leaves out the frame and, when shown, the vertical scroll bar.
        // isVisibleTo asks whether the bar would show along with the view, so the answer also
        // holds while the window itself is still hidden.
        QRect r = view->contentsRect();
        if (view->verticalScrollBar()->isVisibleTo(view)) {
            r.setRight(r.right() - view->verticalScrollBar()->sizeHint().width());
        }
        return r;
    }
    void SetText(const QString& t) override {
        if (view) {
            // Append only adds, so the old lines must go first for this to replace the text.
            view->Clear();
            view->Append({reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size())},
                         RGB(0, 0, 0));
        }
    }
    QString Text() const override { return view ? detail::ToQt(WholeText()) : QString(); }
    // Joins the lines with no separator of its own and converts once at the end. view must be set:
    // Text tests it first, and GetText gets here through HS.
    std::string WholeText() const {
        std::u16string all;
        const HistoryLines& lines = view->Lines();
        all.reserve(lines.Length());
        for (int i = 0; i < lines.Count(); ++i) {
            all.append(lines.Text(i));
        }
        return text::Utf16ToCp949(all);
    }
    void ApplyFont(const QFont& f) override {
        if (view) {
            view->setFont(f);
        }
    }
    QWidget* FocusWidget() const override { return view; }

    HistoryWidget* view = nullptr;
};

// The cast proves nothing by itself; the kind test must pass before a HistoryState member is used.
// Callers must handle null, which means no state, no widget or another kind of window.
HistoryState* HS(const CWnd* w) {
    auto* s = static_cast<HistoryState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::History) ? s : nullptr;
}

// Returned as double so that the twip conversions below divide without truncating.
double Dpi() {
    return GetScreenDeviceCaps(LOGPIXELSX);
}

}  // namespace

const CMessageMap<CHistoryView> CHistoryView::kMessageMap{&CWnd::kMessageMap, {}};

CHistoryView::CHistoryView() = default;
CHistoryView::~CHistoryView() = default;

std::unique_ptr<detail::WindowState> CHistoryView::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<HistoryState>(this, cs);
    auto* view = new HistoryWidget(detail::ParentWidgetFor(cs));
    view->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->SetReadOnly((cs.style & ES_READONLY) != 0);
    // Links and times start from the user's settings, on and off respectively when nothing is
    // stored; ShowLinks and ShowTimes change only this view.
    view->SetLinks(settings::Switch("links", true));
    view->SetTimes(settings::Switch("times", false));
    // The client edge wins when both border styles are given.
    if (cs.exStyle & WS_EX_CLIENTEDGE) {
        view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else if (cs.style & WS_BORDER) {
        view->setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        view->setFrameStyle(QFrame::NoFrame);
    }
    // Set before Attach, so that an override called from there on already finds the widget.
    state->view = view;
    // Presses stay the view's own; context-menu requests from the mouse go to the parent.
    state->mouseTarget = view->viewport();
    state->mouseMessages = false;
    state->Attach(view);
    return state;
}

void CHistoryView::Append(const std::string& text, COLORREF colour) {
    if (HistoryState* s = HS(this); s && !text.empty()) {
        std::u16string wide = text::Cp949ToUtf16(text);
        // Line ends are reduced to a bare line feed: "a\r\nb" is stored as "a\nb". Positions
        // therefore do not count the carriage returns of the text passed in.
        std::erase(wide, u'\r');
        s->view->Append(wide, colour);
    }
}

void CHistoryView::SetTabStops(const std::vector<int>& twips) {
    if (HistoryState* s = HS(this)) {
        QList<qreal> pixels;
        for (int t : twips) {
            // A twip is 1/1440 inch, so a stop at 720 twips lies at 720 * 96 / 1440 = 48 pixels on
            // a 96 dpi screen.
            pixels.append(t * Dpi() / 1440.0);
        }
        s->view->SetTabStops(pixels);
    }
}

std::vector<int> CHistoryView::GetTabStops() const {
    std::vector<int> out;
    if (HistoryState* s = HS(this)) {
        for (qreal p : s->view->TabStops()) {
            // Rounds rather than truncates, so that a floating-point result just under 720 still
            // reads back as 720.
            out.push_back(static_cast<int>(std::lround(p * 1440.0 / Dpi())));
        }
    }
    return out;
}

void CHistoryView::HideSelection(bool hide) {
    if (HistoryState* s = HS(this)) {
        s->view->SetHideSelection(hide);
    }
}

void CHistoryView::ShowLinks(bool on) {
    if (HistoryState* s = HS(this)) {
        s->view->SetLinks(on);
    }
}

void CHistoryView::ShowTimes(bool on) {
    if (HistoryState* s = HS(this)) {
        s->view->SetTimes(on);
    }
}

long CHistoryView::GetTextLength() const {
    HistoryState* s = HS(this);
    return s ? static_cast<long>(s->view->Lines().Length()) : 0;
}

void CHistoryView::GetSel(long& start, long& end) const {
    start = end = 0;
    if (HistoryState* s = HS(this)) {
        const HistoryLines& lines = s->view->Lines();
        // The caret may lie before or after the anchor, depending on which way the selection was
        // made, so both become offsets and are then ordered. With nothing selected they are equal,
        // and so are start and end.
        const long caret = static_cast<long>(lines.ToOffset(s->view->Caret()));
        const long anchor = static_cast<long>(lines.ToOffset(s->view->Anchor()));
        start = std::min(caret, anchor);
        end = std::max(caret, anchor);
    }
}

int CHistoryView::GetLineCount() const {
    HistoryState* s = HS(this);
    return s ? s->view->Lines().Count() : 0;
}

int CHistoryView::GetFirstVisibleLine() const {
    HistoryState* s = HS(this);
    return s ? s->view->FirstVisibleLine() : 0;
}

bool CHistoryView::IsFollowingEnd() const {
    HistoryState* s = HS(this);
    return s != nullptr && s->view->FollowsEnd();
}

CHistoryLine CHistoryView::GetLine(int index) const {
    CHistoryLine out;
    HistoryState* s = HS(this);
    if (!s || index < 0 || index >= s->view->Lines().Count()) {
        return out;
    }
    const HistoryLines& lines = s->view->Lines();
    const std::u16string_view text = lines.Text(index);
    out.text = text::Utf16ToCp949(text);
    out.time = lines.Time(index);
    const int runs = lines.RunCount(index);
    for (int i = 0; i < runs; ++i) {
        const std::size_t start = lines.Run(index, i).start;
        // A run stores only its start; it ends where the next begins, the last one at the end of
        // the line. Starts 0 and 3 in a line of 8 give lengths 3 and 5. The starts index the
        // UTF-16 text, so each piece is cut out before its conversion to CP949.
        const std::size_t end = i + 1 < runs ? lines.Run(index, i + 1).start : text.size();
        out.runs.push_back(
            {text::Utf16ToCp949(text.substr(start, end - start)), lines.Run(index, i).Colour()});
    }
    return out;
}

std::uint64_t CHistoryView::GetEditCount() const {
    HistoryState* s = HS(this);
    return s ? s->view->Lines().Edits() : 0;
}

std::string CHistoryView::GetText() const {
    HistoryState* s = HS(this);
    return s ? s->WholeText() : std::string();
}

std::vector<CTextRun> CHistoryView::GetRuns() const {
    std::vector<CTextRun> runs;
    for (int i = 0; i < GetLineCount(); ++i) {
        // The loop keeps the returned line alive while it goes through its runs, so they can be
        // moved out.
        for (CTextRun& run : GetLine(i).runs) {
            // Neighbours of one colour are merged, across lines too: red "a", red "b", blue "c"
            // become red "ab", blue "c".
            if (!runs.empty() && runs.back().colour == run.colour) {
                runs.back().text += run.text;
            } else {
                runs.push_back(std::move(run));
            }
        }
    }
    return runs;
}

CPoint CHistoryView::GetCharPos(long position) const {
    HistoryState* s = HS(this);
    if (!s) {
        return {};
    }
    // A negative position means the end of the text. It must be tested before the cast, which
    // would turn -1 into a huge offset.
    const detail::HistoryPos pos = s->view->Lines().FromOffset(
        position < 0 ? s->view->Lines().Length() : static_cast<std::size_t>(position));
    const QRect r = s->view->CharRect(pos);
    // The rectangle is relative to the viewport, so its corner is converted to the window's client
    // coordinates.
    const QPoint client = detail::WidgetToClient(*s, s->view->viewport(), r.topLeft());
    return detail::FromQPoint(client);
}

}  // namespace ui
