// The Qt side of a dialog. Internal.
#pragma once

#include <QDialog>
#include <QFont>
#include <memory>
#include <vector>

#include "platform/ui/detail/WindowState.h"

namespace ui::detail {

// Escape and the close box arrive as IDCANCEL; only EndDialog closes the window.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {}
    void reject() override;

protected:
    // Inside another dialog, without a default button of its own, Enter is the outer
    // dialog's.
    void keyPressEvent(QKeyEvent* e) override;
};

class DialogState : public WindowState {
public:
    DialogState(CWnd* owner, const CCreateStruct& cs)
        : WindowState(owner, WindowKind::Dialog, cs) {}
    DialogWidget* dialog = nullptr;
};

// Dialog units to pixels for a font: horizontal average character width / 4,
// vertical character height / 8.
struct DialogUnits {
    int baseX = 6;
    int baseY = 12;
    static DialogUnits For(const QFont& font);
    int X(int dlu) const { return (dlu * baseX + 2) / 4; }
    int Y(int dlu) const { return (dlu * baseY + 4) / 8; }
};

}  // namespace ui::detail
