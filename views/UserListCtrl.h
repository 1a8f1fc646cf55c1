// CUserListCtrl: the user list. Three columns sized by proportion, and a context menu
// whose one command asks the parent (the control) to write a note to the clicked user.
#pragma once

#include "views/ChatListCtrl.h"

class CUserListCtrl : public CChatListCtrl {
public:
    // Posted to the parent, both parameters 0, when "send note" is chosen.
    static constexpr unsigned kSendNoteMessage = ui::WM_USER + 1;

    CUserListCtrl();
    ~CUserListCtrl() override;

    static const ui::CMessageMap<CUserListCtrl> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    int OnCreate(ui::CCreateStruct& cs);
    void OnSize(unsigned type, int cx, int cy);
    void OnContextMenu(ui::CWnd* window, ui::CPoint point);
    void OnUserSendNote();
};
