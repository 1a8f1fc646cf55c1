// CMemberListCtrl: the members of one room, in the order they came, with a crown on
// the hosts and the hosts moved up one swap at a time.
#pragma once

#include <string>

#include "platform/ui/Bitmap.h"
#include "platform/ui/IconList.h"
#include "views/ChatListCtrl.h"

class CMemberListCtrl : public CChatListCtrl {
public:
    static constexpr int kHostImage = 0;
    static constexpr int kMemberImage = 1;

    CMemberListCtrl();
    ~CMemberListCtrl() override;

    // A row at the end with the host or the member icon, then one host-first pass.
    // An empty nickname adds nothing.
    void AddMember(const std::string& nickname, bool bHost);
    void RemoveMember(const std::string& nickname);
    // Icon, user id and place of the row stay.
    void RenameMember(const std::string& newNickname, const std::string& oldNickname);
    void SetMemberUserId(const std::string& nickname, const std::string& userId);
    // The host bit 0x100 gives the host icon; one host-first pass follows in any case.
    void UpdateMemberModes(const std::string& nickname, long modes);
    // The first row whose nickname equals this one, Latin letters in any case; -1 if none.
    int FindMember(const std::string& nickname) const;

    // -1 when the row cannot be read.
    int GetRowImage(int row) const;
    void SetRowImage(int row, int image);
    // Exchanges nickname, user id and icon of two rows (the rows trade places).
    void SwapRows(int a, int b);
    // Swaps the first host below row 0 with row 0, and nothing else.
    void MoveHostToTop();

    ui::CBitmap m_bmpMemberIcons;
    ui::CIconList m_imlMemberIcons;

    static const ui::CMessageMap<CMemberListCtrl> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    bool PreCreateWindow(ui::CCreateStruct& cs) override;
    int OnCreate(ui::CCreateStruct& cs);
};
