// CKickDlg, dialog 180: confirms kicking a member, with an optional reason and the
// choice to refuse the member further chat. The reason box lies in the lower part of
// the window, which stays cut off until button 183 asks for it.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "resources/ResourceIds.h"

class CKickDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_KICK;
    static constexpr int kMaxReasonBytes = 40;
    // How much of the window's height the reason box takes, in screen pixels.
    static constexpr int kReasonHeight = 75;

    explicit CKickDlg(ui::CWnd* parent);

    bool m_bRefuseChat = false;
    std::string m_strReason;
    // The question naming the member.
    std::string m_strPrompt;
    // True while the reason box is shown.
    bool m_bExpanded = false;

    ui::CButton m_btnReason;

    static const ui::CMessageMap<CKickDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnReason();

private:
    void GrowBy(int pixels);
};
