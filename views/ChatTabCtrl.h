// CChatTabCtrl: the tab strip. Tabs 0 and 1 are the room list and the user list and
// carry -1; every later tab is an open room and carries its slot index.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/TabStrip.h"

class CChatTabCtrl : public ui::CTabStrip {
public:
    // Longest tab text FindTab can compare, in bytes.
    static constexpr std::size_t kMaxTabTextBytes = 39;

    CChatTabCtrl();
    ~CChatTabCtrl() override;

    // Appends a tab; returns its index (the tab count before), -1 when it failed.
    int InsertTab(const std::string& text, int data);
    // The datum of tab index; -1 means the selected tab, and gives -1 while tab 0 or 1
    // (or none) is selected. -1 for an index with no tab.
    int GetTabData(int index) const;
    // The first room tab (index 2 or more) whose text equals text byte for byte, or -1.
    int FindTab(const std::string& text) const;
};
