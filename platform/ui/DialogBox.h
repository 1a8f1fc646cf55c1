// CDialogBox: a modal dialog made from a registered template. A dialog class derives
// from it, overrides OnInitDialog, DoDataExchange, OnOK and OnCancel as it needs, and
// binds notifications of its controls (EN_CHANGE, BN_CLICKED, NM_CLICK, NM_DBLCLK) in
// its own message map. IDOK and IDCANCEL commands not taken by a row run OnOK and
// OnCancel; Escape and the close box are IDCANCEL.
//
// DoModal makes the window and its controls, runs OnInitDialog and then hands the
// dialog to the modality seam (CModalRunner), which returns when EndDialog was called.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

namespace ui {

class CButton;
class CDataExchange;
class CDropList;
class CEditBox;
class CReportList;
struct CDialogTemplate;

class CDialogBox : public CWnd {
public:
    CDialogBox(int templateId, CWnd* owner);
    ~CDialogBox() override;

    // IDOK, IDCANCEL or another EndDialog code; -1 when there is no such template.
    int DoModal();
    // Makes the dialog as a child window of parent with its top left corner at topLeft
    // (the parent's client coordinates), runs OnInitDialog and shows it, without a loop of
    // its own: a page inside another window. False when there is no such template or no
    // window for it; CloseChild (or the dialog's end) takes it down again.
    bool CreateChild(CWnd* parent, CPoint topLeft);
    void CloseChild();
    // Closes the dialog with result as soon as the running handler returns.
    void EndDialog(int result);
    bool IsEnded() const;
    int GetResult() const;

    int GetTemplateId() const;
    CWnd* GetOwner() const override;
    // The template in use while the dialog is open.
    const CDialogTemplate* GetTemplate() const;

    // The family of the template's font as installed (the face itself, or what the font
    // configuration puts in its place).
    std::string GetFontFamily() const;

    // Runs the data exchange: false writes fields into the controls, true reads them
    // back; false when a read failed.
    bool UpdateData(bool saveAndValidate = true);

    // Controls by id.
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    // Focus on a control, as the Tab key would.
    void GotoDlgCtrl(CWnd* control);
    // The id of the control with the dialog's focus; 0 when none has it.
    int GetFocusedControlId() const;
    // The control with that id, of that kind, or nullptr.
    CEditBox* GetEditBox(int id) const;
    CButton* GetButton(int id) const;
    CDropList* GetDropList(int id) const;
    CReportList* GetReportList(int id) const;
    // Dialog units to pixels of the dialog's font, converted as the template's controls
    // are placed: the position and the size each on its own. False while not open.
    bool MapDialogRect(CRect& rect) const;

    static const CMessageMap<CDialogBox> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    // After the window and its controls exist. The default writes the fields
    // (UpdateData(false)). Returning true puts the focus on the first control with a
    // tab stop; false leaves the focus where the handler put it.
    virtual bool OnInitDialog();
    // The default reads the fields back and, when that succeeds, ends with IDOK.
    virtual void OnOK();
    // The default ends with IDCANCEL.
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange& dx);

    LRESULT DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;

private:
    struct Data;
    bool MakeWindow();
    void TearDown();
    std::unique_ptr<Data> m_data;
};

}  // namespace ui
