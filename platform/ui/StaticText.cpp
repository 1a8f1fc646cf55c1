/*
 * Implements a label on a QLabel: LabelState passes the text to and from the widget, and
 * CStaticText creates both.
 */
#include "platform/ui/StaticText.h"

#include <QLabel>

#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace detail {
void LabelState::SetText(const QString& t) {
    // The cast gives null for a missing widget or one of another class, and the text is then
    // ignored.
    if (auto* l = qobject_cast<QLabel*>(widget.data())) {
        l->setText(t);
    }
}
QString LabelState::Text() const {
    auto* l = qobject_cast<QLabel*>(widget.data());
    return l ? l->text() : QString();
}
}  // namespace detail

CStaticText::CStaticText() = default;
CStaticText::~CStaticText() = default;

std::unique_ptr<detail::WindowState> CStaticText::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<detail::LabelState>(this, cs);
    auto* label = new QLabel(detail::ParentWidgetFor(cs));
    // Stops QLabel from detecting markup, so "<b>x</b>" appears as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    state->Attach(label);
    return state;
}

bool CStaticText::CanSubclass(const detail::WindowState& state) const {
    return state.kind == detail::WindowKind::Label;
}

}  // namespace ui
