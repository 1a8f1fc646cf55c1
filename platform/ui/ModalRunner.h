// The modality seam: the one interface through which every modal dialog, message box
// and popup menu is shown. The application installs its runner (the window layer's
// application object installs the Qt runner, QtModalRunner.h); tests and script mode put a
// CScriptedModalRunner in front of it, which answers them.
//
// One rule holds for every runner: while a modal is open, whoever opened it, posted
// events are held back (an automation::EventQueue::Modal is open for it) except those
// whose handlers only draw, those set aside hold back nothing after them, and what waited
// is delivered in order once the last modal closes; the automation objects among its owner and the
// owner's owners live until then and until no modal is open any more, even when their host lets go
// of them meanwhile. A message box raised while an event is being handled is no modal at all: it is
// shown without waiting, and the handler goes on as if its 확인 had been pressed. The windows show
// their modals through ShowDialog, ShowMessageBox and ShowPopupMenu, which keep that rule; the Run
// functions are what a runner does inside them.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace automation {
class Object;
}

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

    // Shows through the runner in use, keeping the rule above. owners: the automation
    // objects among the modal's owner and the owner's owners (CWnd::GetOwnerObjects).
    using Owners = std::vector<automation::Object*>;
    static int ShowDialog(CDialogBox& dialog, const Owners& owners);
    static int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                              const Owners& owners);
    static int ShowPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner,
                             const Owners& owners);

    // The runner in use: the one installed in front, else the application's.
    static CModalRunner& Current();
    // Installs runner in front (not owned; nullptr for the application's) and returns the
    // previous one.
    static CModalRunner* Install(CModalRunner* runner);
    // The application's own runner (not owned), in use whenever none is installed in
    // front. Showing a modal before there is one is a fault of the program.
    static void SetApplicationRunner(CModalRunner* runner);
};

}  // namespace ui
