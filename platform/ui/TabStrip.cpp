/*
 * Implements a tab strip as a QTabBar at the top of a widget that paints a frame below it. The
 * public methods get their state through TS, check the index where they take one, and make changes
 * inside Quietly, so that TCN_SELCHANGE reaches the parent only for changes the program did not
 * make. Each tab's caption and data live in the bar itself, the caption in escaped form.
 */
#include "platform/ui/TabStrip.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

namespace {

// The tab row at the top, a frame below it.
class TabWidget : public QWidget {
public:
    explicit TabWidget(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {
        bar->setExpanding(false);
        bar->setUsesScrollButtons(true);
        bar->setDrawBase(true);
        bar->setElideMode(Qt::ElideNone);
    }
    // No layout manager places the bar, so this must run whenever the width or the bar's preferred
    // height may have changed.
    void Relayout() { bar->setGeometry(0, 0, width(), bar->sizeHint().height()); }
    QTabBar* bar;

protected:
    void resizeEvent(QResizeEvent*) override { Relayout(); }
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        int top = bar->sizeHint().height();
        // The frame overlaps the bar's lowest pixel row. With a bar 25 high in a widget 200 high,
        // it starts at 24 and is 176 high, ending at the bottom edge; max keeps the height from
        // going negative in a very low widget.
        opt.rect = QRect(0, top - 1, width(), std::max(0, height() - top + 1));
        p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
    }
};

// Tab captions are shown as they are: a room called "R&B" keeps its "&".
QString Escaped(QString t) {
    // QTabBar takes a single "&" as a shortcut marker and "&&" as a plain "&", so "R&B" is stored
    // as "R&&B".
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
QString Unescaped(QString t) {
    // Pairs are replaced from left to right without overlap, which exactly undoes Escaped: "a&&b"
    // is stored as "a&&&&b" and comes back as "a&&b".
    return t.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

class TabState : public detail::WindowState {
public:
    TabState(CWnd* o, const CCreateStruct& cs) : WindowState(o, detail::WindowKind::TabStrip, cs) {}
    // The whole widget, tab row included.
    QRect ClientRect() const override { return widget ? widget->rect() : QRect(); }
    void ApplyFont(const QFont& f) override {
        if (tabs) {
            tabs->setFont(f);
            tabs->bar->setFont(f);
            tabs->Relayout();
        }
    }
    TabWidget* tabs = nullptr;
    bool programmatic = false;
};

// Null without a live tab strip widget; the kind must match before any TabState member is used.
TabState* TS(const CWnd* w) {
    auto* s = static_cast<TabState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::TabStrip) ? s : nullptr;
}

// Runs a programmatic change of the bar: it never notifies.
template <class F>
auto Quietly(TabState* s, F f) {
    // The old value is restored, not false, so an inner call does not end the quiet of an outer
    // one. f must return a value, because result cannot be void.
    bool saved = s->programmatic;
    s->programmatic = true;
    auto result = f();
    s->programmatic = saved;
    return result;
}

}  // namespace

const CMessageMap<CTabStrip> CTabStrip::kMessageMap{&CWnd::kMessageMap, {}};

CTabStrip::CTabStrip() = default;
CTabStrip::~CTabStrip() = default;

std::unique_ptr<detail::WindowState> CTabStrip::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<TabState>(this, cs);
    auto* tabs = new TabWidget(detail::ParentWidgetFor(cs));
    state->tabs = tabs;
    TabState* raw = state.get();
    QObject::connect(tabs->bar, &QTabBar::currentChanged, raw, [raw](int) {
        // currentChanged also fires when the first tab is inserted or the current one removed, so
        // any new method that changes the bar needs Quietly too.
        if (!raw->programmatic && raw->owner) {
            CNotifyHeader nm;
            nm.code = TCN_SELCHANGE;
            raw->NotifyParent(nm);
        }
    });
    state->Attach(tabs);
    return state;
}

int CTabStrip::InsertItem(int index, const std::string& text, long data) {
    TabState* s = TS(this);
    if (!s || index < 0) {
        return -1;
    }
    return Quietly(s, [&] {
        QTabBar* bar = s->tabs->bar;
        // An index past the end appends: with 3 tabs, 10 becomes 3.
        int at = bar->insertTab(std::min(index, bar->count()), Escaped(detail::ToQt(text)));
        // A long has 32 or 64 bits depending on the platform; qlonglong holds either and matches
        // toLongLong in GetItem.
        bar->setTabData(at, QVariant::fromValue(static_cast<qlonglong>(data)));
        s->tabs->Relayout();
        return at;
    });
}

bool CTabStrip::DeleteItem(int index) {
    TabState* s = TS(this);
    if (!s || index < 0 || index >= s->tabs->bar->count()) {
        return false;
    }
    return Quietly(s, [&] {
        s->tabs->bar->removeTab(index);
        return true;
    });
}

bool CTabStrip::DeleteAllItems() {
    TabState* s = TS(this);
    if (!s) {
        return false;
    }
    return Quietly(s, [&] {
        while (s->tabs->bar->count() > 0) {
            s->tabs->bar->removeTab(0);
        }
        return true;
    });
}

int CTabStrip::GetItemCount() const {
    TabState* s = TS(this);
    return s ? s->tabs->bar->count() : 0;
}

bool CTabStrip::GetItem(int index, std::string* text, long* data) const {
    TabState* s = TS(this);
    if (!s || index < 0 || index >= s->tabs->bar->count()) {
        // The outputs stay untouched on failure, so for a bad index GetItemText returns an empty
        // string and GetItemData returns 0.
        return false;
    }
    if (text) {
        *text = detail::FromQt(Unescaped(s->tabs->bar->tabText(index)));
    }
    if (data) {
        *data = static_cast<long>(s->tabs->bar->tabData(index).toLongLong());
    }
    return true;
}

std::string CTabStrip::GetItemText(int index) const {
    std::string t;
    GetItem(index, &t, nullptr);
    return t;
}

long CTabStrip::GetItemData(int index) const {
    long d = 0;
    GetItem(index, nullptr, &d);
    return d;
}

int CTabStrip::GetCurSel() const {
    TabState* s = TS(this);
    // An empty bar also gives -1.
    return s ? s->tabs->bar->currentIndex() : -1;
}

int CTabStrip::SetCurSel(int index) {
    TabState* s = TS(this);
    if (!s || index < 0 || index >= s->tabs->bar->count()) {
        return -1;
    }
    return Quietly(s, [&] {
        int previous = s->tabs->bar->currentIndex();
        s->tabs->bar->setCurrentIndex(index);
        return previous;
    });
}

CRect CTabStrip::GetItemRect(int index) const {
    TabState* s = TS(this);
    if (!s || index < 0 || index >= s->tabs->bar->count()) {
        return {};
    }
    // Brings the bar's geometry up to date before the tab is measured. tabRect is relative to the
    // bar, so the bar's position is added to get widget coordinates.
    s->tabs->Relayout();
    QRect r = s->tabs->bar->tabRect(index).translated(s->tabs->bar->pos());
    return detail::FromQRect(r);
}

}  // namespace ui
