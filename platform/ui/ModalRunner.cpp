#include "platform/ui/ModalRunner.h"

#include "platform/automation/EventQueue.h"
#include "platform/ui/QtModalRunner.h"

namespace ui {

namespace {
CModalRunner* g_installed = nullptr;
}  // namespace

CModalRunner& CModalRunner::Current() {
    static CQtModalRunner qtRunner;
    return g_installed ? *g_installed : qtRunner;
}

int CModalRunner::ShowDialog(CDialogBox& dialog) {
    automation::EventQueue::Hold hold;
    return Current().RunDialog(dialog);
}

int CModalRunner::ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption) {
    automation::EventQueue::Hold hold;
    return Current().RunMessageBox(owner, text, caption);
}

int CModalRunner::ShowPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) {
    automation::EventQueue::Hold hold;
    return Current().RunPopupMenu(menu, screenPoint, owner);
}

CModalRunner* CModalRunner::Install(CModalRunner* runner) {
    CModalRunner* previous = g_installed;
    g_installed = runner;
    return previous;
}

}  // namespace ui
