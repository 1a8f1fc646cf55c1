// Platform side of the dialog controls. Internal.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ui/detail/WindowState.h"

namespace ui::detail {

class EditState : public WindowState {
public:
    EditState(CWnd* owner, const CCreateStruct& cs);
    void SetText(const QString& t) override;
    QString Text() const override;
    QWidget* FocusWidget() const override;
    // Called on every change of the text; refuses growth past the limit.
    void OnChanged();
    void SetReadOnly(bool ro);
    bool IsReadOnly() const;
    void ShowReadOnly(bool ro);

    QLineEdit* line = nullptr;
    QPlainTextEdit* multi = nullptr;
    int limitBytes = 0;
    QString accepted;  // the text as it stood after the last accepted change
    bool programmatic = false;
    bool forwardingInput = false;  // an input method event we cut is on its way in

protected:
    // Input method events (ibus, fcitx) are held to the limit before the widget sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LimitInputMethod(QInputMethodEvent& event);
    // Bytes the limit leaves beside the text that stays.
    std::size_t RoomBeside(const QString& kept) const;
};

class ButtonState : public WindowState {
public:
    ButtonState(CWnd* owner, const CCreateStruct& cs);
    void SetText(const QString& t) override;
    QString Text() const override;
    QAbstractButton* button = nullptr;
    QButtonGroup* group = nullptr;  // radio group, set by the dialog
};

// Checks or unchecks as the program does (no notification).
void SetButtonCheck(ButtonState* s, bool checked);

// Moves the focus to a dialog's control, as the Tab key would: an edit's text is selected.
void GoToControl(WindowState& s);

class LabelState : public WindowState {
public:
    LabelState(CWnd* owner, const CCreateStruct& cs) : WindowState(owner, WindowKind::Label, cs) {}
    void SetText(const QString& t) override;
    QString Text() const override;
};

class GroupBoxState : public WindowState {
public:
    GroupBoxState(CWnd* owner, const CCreateStruct& cs)
        : WindowState(owner, WindowKind::GroupBox, cs) {}
    void SetText(const QString& t) override;
    QString Text() const override;
};

class DropListState : public WindowState {
public:
    DropListState(CWnd* owner, const CCreateStruct& cs)
        : WindowState(owner, WindowKind::DropList, cs) {}
    // The text of a drop-down list is its selected item's.
    QString Text() const override { return combo ? combo->currentText() : QString(); }
    QComboBox* combo = nullptr;
};

}  // namespace ui::detail
