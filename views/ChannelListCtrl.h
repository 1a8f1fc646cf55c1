// CChannelListCtrl: the room list. Four columns; the two wide ones share the width.
#pragma once

#include "views/ChatListCtrl.h"

class CChannelListCtrl : public CChatListCtrl {
public:
    CChannelListCtrl();
    ~CChannelListCtrl() override;

    static const ui::CMessageMap<CChannelListCtrl> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    int OnCreate(ui::CCreateStruct& cs);
    void OnSize(unsigned type, int cx, int cy);
};
