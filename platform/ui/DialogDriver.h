// CDialogDriver: a live dialog driven as a user would drive it, and the steps a
// CScriptedModalRunner runs on a dialog it answers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {

class CDialogBox;

// The live dialog, driven as a user would drive it. Each action returns false (and
// records an error into errors) when a user could not do it: no such control, disabled,
// read-only.
class CDialogDriver {
public:
    CDialogDriver(CDialogBox& dialog, std::vector<std::string>& errors);

    CDialogBox& Dialog() { return m_dialog; }

    bool Type(int id, const std::string& text);  // input limit applies, EN_CHANGE fires
    bool ClearText(int id);                      // select all and delete
    bool Click(int id);                          // push, check or radio button
    bool SetChecked(int id, bool checked);       // clicks when the state differs
    bool SelectItem(int id, int index);          // drop-down list
    bool ClickRow(int id, int row);              // row -1: empty space below the rows
    bool DoubleClickRow(int id, int row);
    bool RightClickRow(int id, int row);
    bool PressEscape();
    bool PressEnter(int id);  // Enter in a control
    bool CloseBox();

    bool Exists(int id) const;
    bool IsEnabled(int id) const;
    bool IsVisible(int id) const;
    bool IsReadOnly(int id) const;
    std::string Text(int id) const;  // CP949
    int CheckState(int id) const;
    int Selection(int id) const;  // drop-down or list
    int FocusedId() const;
    bool IsOpen() const;
    CRect WindowRect() const;

    void Fail(const std::string& what);

private:
    CDialogBox& m_dialog;
    std::vector<std::string>& m_errors;
};

using CDialogStep = std::function<void(CDialogDriver&)>;

namespace step {
CDialogStep Type(int id, std::string text);
CDialogStep ClearText(int id);
CDialogStep Click(int id);
CDialogStep SetChecked(int id, bool checked);
CDialogStep SelectItem(int id, int index);
CDialogStep ClickRow(int id, int row);
CDialogStep DoubleClickRow(int id, int row);
CDialogStep RightClickRow(int id, int row);
CDialogStep PressEscape();
CDialogStep PressEnter(int id);
CDialogStep CloseBox();
// Any check against the live dialog (e.g. EXPECT_FALSE(d.IsEnabled(IDOK))).
CDialogStep Inspect(std::function<void(CDialogDriver&)> check);
}  // namespace step

}  // namespace ui
