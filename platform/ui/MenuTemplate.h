// Menu resources as plain data: a bar of popups, addressed by index.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct CMenuItemTemplate {
    int id = 0;        // 0 with separator
    std::string text;  // CP949
    bool separator = false;
};

struct CMenuPopupTemplate {
    std::string caption;
    std::vector<CMenuItemTemplate> items;
};

struct CMenuTemplate {
    int id = 0;
    std::vector<CMenuPopupTemplate> popups;
};

}  // namespace ui
