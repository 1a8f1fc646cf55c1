// The modality seam: the one interface through which every modal dialog, message box
// and popup menu is shown. The application uses Qt's nested loops (CQtModalRunner, the
// default, QtModalRunner.h); tests install a CScriptedModalRunner that answers them.
//
// One rule holds for every runner: while a modal is open, whoever opened it, posted
// events are held back (an automation::EventQueue::Modal is open for it) except those
// whose handlers only draw, and what waited is delivered in order once the last modal
// closes; the automation objects among its owner and the owner's parents live until
// then and until no modal is open any more, even when their host lets go of them
// meanwhile. A message box raised while an
// event is being handled is no modal at all: it is shown without waiting, and the handler
// goes on as if its 확인 had been pressed. Show modals through ShowDialog, ShowMessageBox
// and ShowPopupMenu, which keep that rule; the Run functions are what a runner does
// inside them.
#pragma once

#include <string>

#include "platform/ui/Types.h"

namespace ui {

class CDialogBox;
class CPopupMenu;
class CWnd;

class CModalRunner {
public:
    virtual ~CModalRunner() = default;
    // The dialog's window exists and OnInitDialog has run. Returns when the dialog
    // ended (EndDialog), with its result.
    virtual int RunDialog(CDialogBox& dialog) = 0;
    virtual int RunMessageBox(CWnd* owner, const std::string& text, const std::string& caption) = 0;
    // Shows the box and returns at once; it closes when its 확인 is pressed.
    virtual void RunModelessMessageBox(CWnd* owner, const std::string& text,
                                       const std::string& caption) = 0;
    // Returns the chosen item's id, 0 for none.
    virtual int RunPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) = 0;

    // Shows through the runner in use, keeping the rule above.
    static int ShowDialog(CDialogBox& dialog);
    static int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption);
    static int ShowPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner);

    // The runner in use: the installed one, else the Qt runner.
    static CModalRunner& Current();
    // Installs runner (not owned; nullptr for the default) and returns the previous one.
    static CModalRunner* Install(CModalRunner* runner);
};

}  // namespace ui
