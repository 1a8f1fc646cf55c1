/*
 * Backs a group box window with a QGroupBox whose title serves as the window text; NewWindowState
 * creates the widget and attaches it to the state that the text methods work through.
 */
#include "platform/ui/GroupBox.h"

#include <QGroupBox>

#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace detail {
void GroupBoxState::SetText(const QString& t) {
    // The cast gives null when there is no such widget; setting then does nothing, and Text
    // returns an empty string.
    if (auto* g = qobject_cast<QGroupBox*>(widget.data())) {
        g->setTitle(t);
    }
}
QString GroupBoxState::Text() const {
    auto* g = qobject_cast<QGroupBox*>(widget.data());
    return g ? g->title() : QString();
}
}  // namespace detail

CGroupBox::CGroupBox() = default;
CGroupBox::~CGroupBox() = default;

std::unique_ptr<detail::WindowState> CGroupBox::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<detail::GroupBoxState>(this, cs);
    auto* box = new QGroupBox(detail::ParentWidgetFor(cs));
    // A frame drawn under its neighbours: clicks go to the controls, not to the box.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    state->Attach(box);
    return state;
}

bool CGroupBox::CanSubclass(const detail::WindowState& state) const {
    return state.kind == detail::WindowKind::GroupBox;
}

}  // namespace ui
