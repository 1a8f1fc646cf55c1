// CCreateRoomDlg, dialog 130: a room's name, topic, kind, password and capacity, for
// creating a room or (m_bModify) for changing the properties of the room one hosts.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/DropList.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/StaticText.h"
#include "resources/ResourceIds.h"

class CCreateRoomDlg : public ui::CDialogBox {
public:
    static constexpr int IDD = IDD_CREATE_ROOM;
    static constexpr int kMaxPasswordBytes = 4;
    static constexpr int kMaxTopicBytes = 50;
    static constexpr int kMaxNameBytes = 20;

    CCreateRoomDlg(ui::CWnd* parent, bool bModify);

    std::string m_strPassword;
    std::string m_strTopic;
    std::string m_strName;
    // 0 public, 1 private.
    int m_nKind = 0;
    // The capacity less 2: the selected index of the capacity list, -1 for none.
    int m_nCapacity = 2;
    bool m_bModify;

    ui::CDropList m_cmbCapacity;
    ui::CButton m_btnPublic;
    ui::CEditBox m_edtName;
    ui::CEditBox m_edtPassword;
    ui::CButton m_btnOK;
    ui::CStaticText m_stcPassword;
    ui::CGroupBox m_grpKind;

    static const ui::CMessageMap<CCreateRoomDlg> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnPublic();
    void OnPrivate();
    void OnChangeName();
    void OnChangePassword();
};
