// CNicknameDlg, dialog 120: asks for a nickname in display form, at most 12 bytes.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

class CNicknameDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_NICKNAME;
    // A limit in bytes, not characters: six two-byte characters already fill it.
    static constexpr int kMaxNicknameBytes = 12;

    explicit CNicknameDlg(ui::CWnd* owner);

    ui::CButton m_btnOK;
    ui::CEditBox m_edtNickname;
    // Callers may preset it before DoModal and read it after IDOK. It stays in display form, so
    // they convert it to wire form themselves before a request.
    std::string m_strNickname;

    static const ui::CMessageMap<CNicknameDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnChangeNickname();
};
