#include "views/ChannelListCtrl.h"

#include "platform/text/Cp949.h"

const ui::CMessageMap<CChannelListCtrl> CChannelListCtrl::kMessageMap{
    &CChatListCtrl::kMessageMap,
    {
        ui::OnCreateRow(&CChannelListCtrl::OnCreate),
        ui::OnSizeRow(&CChannelListCtrl::OnSize),
    }};

CChannelListCtrl::CChannelListCtrl() = default;
CChannelListCtrl::~CChannelListCtrl() = default;

int CChannelListCtrl::OnCreate(ui::CCreateStruct& cs) {
    if (CChatListCtrl::OnCreate(cs) == -1) {
        return -1;
    }
    AddColumn(KO("대화방명"), 100);
    AddColumn(KO("대화주제"), 100);
    AddColumn(KO("종류"), 100);
    AddColumn(KO("인원"), 100);
    return 0;
}

// Name and topic share the width less 120 pixels, 4 to 6, until the name column would
// pass 200 pixels; kind and member count stay narrow.
void CChannelListCtrl::OnSize(unsigned type, int cx, int cy) {
    CChatListCtrl::OnSize(type, cx, cy);
    const int a = cx - 120;
    const int w0 = static_cast<int>(a * 0.4);
    const int w1 = static_cast<int>(a * 0.6);
    if (w0 > 200) {
        SetColumnWidth(0, 200);
        SetColumnWidth(1, cx - 320);
    } else {
        SetColumnWidth(0, w0);
        SetColumnWidth(1, w1);
    }
    SetColumnWidth(2, 60);
    SetColumnWidth(3, 60);
}
