// CChatListCtrl: the report list every chat list builds on. Single selection, full-row
// selection, rows sorted by their first column, and it remembers the row under the last
// mouse-button press so that click and menu handlers know which row was meant. That row
// is followed: m_nClickedRow moves with it when rows are added before it or swapped, and
// becomes -1 when it is deleted or the list is cleared.
#pragma once

#include <string>

#include "platform/ui/ReportList.h"

class CChatListCtrl : public ui::CReportList {
public:
    CChatListCtrl();
    ~CChatListCtrl() override;

    // A left-aligned column at index m_nColumnCount.
    void AddColumn(const std::string& text, int width);
    // A row with that first-column text; m_nLastRow becomes where the sort put it.
    // An empty text adds nothing.
    void AddRow(const std::string& text);
    // Fills a column of the row that the last AddRow made; an empty text changes nothing.
    void SetRowText(int column, const std::string& text);
    // Deletes every row; the columns stay.
    void ClearRows();
    // The text of that column in the row of the last press; empty when there is none.
    std::string GetClickedRowText(int column) const;

    int m_nLastRow = -1;
    int m_nColumnCount = 0;
    int m_nClickedRow = -1;

    static const ui::CMessageMap<CChatListCtrl> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    bool PreCreateWindow(ui::CCreateStruct& cs) override;
    int OnCreate(ui::CCreateStruct& cs);
    void OnLButtonDown(unsigned flags, ui::CPoint point);
    void OnRButtonDown(unsigned flags, ui::CPoint point);
};
