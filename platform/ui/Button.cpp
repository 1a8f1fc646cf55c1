/*
 * Gives CButton its Qt widget and carries check state and clicks between the two. ButtonState
 * picks the widget from the style bits and reports clicks to the parent window. CButton's methods
 * reach it through a helper that returns null when there is no live button, and then do nothing or
 * report unchecked. Setting the check from code goes through SetButtonCheck, which the dialog code
 * uses too.
 */
#include "platform/ui/Button.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace detail {

ButtonState::ButtonState(CWnd* o, const CCreateStruct& cs)
    : WindowState(o, WindowKind::Button, cs) {
    QWidget* parentWidget = ParentWidgetFor(cs);
    // The low four bits of the style choose the button; a value that is neither radio button nor
    // check box makes a push button.
    unsigned kind = cs.style & 0x0F;
    if (kind == BS_AUTORADIOBUTTON) {
        auto* radio = new QRadioButton(parentWidget);
        radio->setAutoExclusive(false);  // groups are the dialog's business
        button = radio;
    } else if (kind == BS_AUTOCHECKBOX) {
        button = new QCheckBox(parentWidget);
    } else {
        auto* push = new QPushButton(parentWidget);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        push->setAutoDefault(kind == BS_DEFPUSHBUTTON);
        button = push;
    }
    // Qt emits clicked for a user's click and for click(), but not for setChecked(), so
    // SetButtonCheck causes no BN_CLICKED.
    QObject::connect(button, &QAbstractButton::clicked, this,
                     [this] { CommandParent(BN_CLICKED); });
    Attach(button);
}

void ButtonState::SetText(const QString& t) {
    if (button) {
        button->setText(t);
    }
}

QString ButtonState::Text() const {
    return button ? button->text() : QString();
}

void SetButtonCheck(ButtonState* s, bool on) {
    if (!s || !s->button || !s->button->isCheckable()) {
        return;
    }
    if (s->group && !on && s->button->isChecked()) {
        // An exclusive group does not let its checked button go; step out of it for a moment.
        s->group->setExclusive(false);
        s->button->setChecked(false);
        s->group->setExclusive(true);
        return;
    }
    s->button->setChecked(on);
}

}  // namespace detail

namespace {
// The cast itself checks nothing, so the kind must be tested before a caller touches the button
// member.
detail::ButtonState* BS(const CWnd* w) {
    auto* s = static_cast<detail::ButtonState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::Button) ? s : nullptr;
}
}  // namespace

const CMessageMap<CButton> CButton::kMessageMap{&CWnd::kMessageMap, {}};

CButton::CButton() = default;
CButton::~CButton() = default;

std::unique_ptr<detail::WindowState> CButton::NewWindowState(const CCreateStruct& cs) {
    return std::make_unique<detail::ButtonState>(this, cs);
}

bool CButton::CanSubclass(const detail::WindowState& state) const {
    return state.kind == detail::WindowKind::Button;
}

void CButton::SetCheck(int state) {
    detail::SetButtonCheck(BS(this), state == BST_CHECKED);
}

int CButton::GetCheck() const {
    auto* s = BS(this);
    return (s && s->button->isChecked()) ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::Click() {
    if (auto* s = BS(this)) {
        s->button->click();
    }
}

}  // namespace ui
