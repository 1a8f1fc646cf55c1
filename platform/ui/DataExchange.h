// CDataExchange: moves a dialog's fields into its controls (when it opens) and back
// (on OK). The first failed read ends the exchange: the dialog shows the notice, puts
// the focus on that control and stays open.
#pragma once

#include <string>

namespace ui {

class CWnd;
struct CDialogTemplate;

class CDataExchange {
public:
    // dialog: the window whose controls take part; its template tells the radio groups.
    CDataExchange(CWnd& dialog, const CDialogTemplate* dialogTemplate, bool saveAndValidate);

    // True when reading the controls back (OK), false when writing into them.
    bool IsSaving() const { return m_save; }
    bool Failed() const { return m_failed; }

    // Text of an edit or label. maxBytes > 0: when writing it becomes the edit's input
    // limit; when reading, a longer text fails with the standard notice.
    void Text(int id, std::string& value, int maxBytes = 0);
    // Index of the checked button in the radio group that starts at firstId; -1 none.
    void Radio(int firstId, int& index);
    // A check box: true when checked.
    void Check(int id, bool& checked);
    void Check(int id, int& checked);
    // The selected index of a drop-down list; -1 none.
    void DropIndex(int id, int& index);
    // Binds a member object to the control, so that its messages reach the member.
    void Control(int id, CWnd& member);

    // The notice for a text over its maximum.
    static std::string TooLongNotice(int maxBytes);

private:
    void Fail(int id);
    CWnd& m_dialog;
    const CDialogTemplate* m_template;
    bool m_save;
    bool m_failed = false;
};

}  // namespace ui
