/*
 * Carries the notice and the reason between their members and two controls, with no byte limit on
 * either.
 */
#include "dialogs/KickedDlg.h"

namespace {
constexpr int kIdMessage = 211;
constexpr int kIdReason = 212;
}  // namespace

CKickedDlg::CKickedDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CKickedDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Text(kIdMessage, m_strMessage);
    dx.Text(kIdReason, m_strReason);
}
