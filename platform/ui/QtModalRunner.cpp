#include "platform/ui/QtModalRunner.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "platform/ui/DialogBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/DialogWidget.h"

namespace ui {

namespace {
QWidget* OwnerWindow(CWnd* owner) {
    return (owner && owner->HasWindow()) ? owner->State()->widget->window() : nullptr;
}

// A box as every box of this Korean interface: plain text, no icon, one 확인 button.
void SetUpBox(QMessageBox& box, const std::string& text, const std::string& caption) {
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(detail::ToQt(caption));
    box.setText(detail::ToQt(text));
    QPushButton* ok = box.addButton(QStringLiteral(u"확인"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
}

// Boxes shown without waiting that are still open, oldest first. A server that sends
// error after error must not bury the desktop in windows: a box already open is raised
// instead of shown twice, and beyond a few the oldest closes.
constexpr std::size_t kMaxOpenBoxes = 8;
std::vector<QPointer<QMessageBox>>& OpenBoxes() {
    static auto* boxes = new std::vector<QPointer<QMessageBox>>;
    return *boxes;
}
}  // namespace

int CQtModalRunner::RunDialog(CDialogBox& dialog) {
    // A dialog that ended before this call, as OnInitDialog may cause, must not enter a loop: its
    // result is already set.
    if (dialog.IsEnded() || !dialog.HasWindow()) {
        return dialog.GetResult();
    }
    auto* state = static_cast<detail::DialogState*>(dialog.State());
    state->dialog->exec();
    return dialog.GetResult();
}

int CQtModalRunner::RunMessageBox(CWnd* owner, const std::string& text,
                                  const std::string& caption) {
    QMessageBox box(OwnerWindow(owner));
    SetUpBox(box, text, caption);
    box.exec();
    return IDOK;
}

void CQtModalRunner::RunModelessMessageBox(CWnd* owner, const std::string& text,
                                           const std::string& caption) {
    std::vector<QPointer<QMessageBox>>& open = OpenBoxes();
    std::erase_if(open,
                  [](const QPointer<QMessageBox>& b) { return b.isNull() || !b->isVisible(); });
    QWidget* parent = OwnerWindow(owner);
    for (const QPointer<QMessageBox>& b : open) {
        if (b->parentWidget() == parent && b->windowTitle() == detail::ToQt(caption) &&
            b->text() == detail::ToQt(text)) {
            b->raise();
            return;
        }
    }
    if (open.size() >= kMaxOpenBoxes) {
        open.front()->close();
        open.erase(open.begin());
    }
    // Goes with its owner's window, or by itself once closed.
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    SetUpBox(*box, text, caption);
    box->show();
    open.emplace_back(box);
}

int CQtModalRunner::RunPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) {
    QMenu popup(OwnerWindow(owner));
    for (const CMenuItemState& item : menu.Items()) {
        if (item.separator) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(detail::ToQt(item.text));
        action->setEnabled(item.enabled);
        // The id travels with the action, so no lookup by text or position is needed afterwards.
        action->setData(item.id);
    }
    QAction* chosen = popup.exec(QPoint(screenPoint.x, screenPoint.y));
    // A dismissed menu yields no action, hence 0.
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace ui
