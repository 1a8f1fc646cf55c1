// CNoteDlg, dialog 170: a private note. In send mode the local user writes a note to
// m_strNickname. In read mode it shows a note from m_strNickname and offers a reply:
// OK then turns the same dialog into send mode addressed to the sender, once and for
// good; only the OK after that ends the dialog with OK.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/StaticText.h"
#include "resources/ResourceIds.h"

class CNoteDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_NOTE;
    static constexpr int kMaxMessageBytes = 200;

    CNoteDlg(ui::CWnd* parent, bool bSendMode);

    std::string m_strMessage;
    // The recipient in send mode, the sender in read mode (display form).
    std::string m_strNickname;
    // True: compose and send; false: read a received note.
    bool m_bSendMode;

    ui::CButton m_btnOK;
    ui::CButton m_btnCancel;
    ui::CStaticText m_stcLabel;
    ui::CEditBox m_edtNickname;
    ui::CEditBox m_edtMessage;

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
};
