// CPasswordDlg, dialog 190: the password of a private room that refused entry without one.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

class CPasswordDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_PASSWORD;
    // Counted in bytes: two Hangul syllables of two CP949 bytes each fill it. It equals
    // CCreateRoomDlg::kMaxPasswordBytes, so a password typed there also fits here.
    static constexpr int kMaxPasswordBytes = 4;

    explicit CPasswordDlg(ui::CWnd* parent);

    // Set before DoModal, it presets the box; after IDOK it holds what the user entered.
    std::string m_strPassword;

    ui::CEditBox m_edtPassword;
    ui::CButton m_btnOK;

    static const ui::CMessageMap<CPasswordDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnChangePassword();
};
