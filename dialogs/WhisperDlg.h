// CWhisperDlg, dialog 140: one line of whisper text for the member named in the prompt.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/EditBox.h"
#include "resources/ResourceIds.h"

class CWhisperDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_WHISPER;
    static constexpr int kMaxMessageBytes = 60;

    explicit CWhisperDlg(ui::CWnd* parent);

    std::string m_strMessage;
    // The line above the text box, naming the member.
    std::string m_strPrompt;

    ui::CButton m_btnOK;
    ui::CEditBox m_edtMessage;

    static const ui::CMessageMap<CWhisperDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnChangeMessage();
};
