/*
 * Keeps four maps, keyed by integer id, in one static table that the CResources methods fill and
 * search. Registering stores an own copy of the data, or the moved-in string, under its id. The
 * Find methods return pointers to the table's own objects, while LoadString returns a copy. The
 * maps are used without a lock, so registering must not overlap with lookups from another thread.
 */
#include "platform/ui/Resources.h"

#include <map>
#include <memory>

namespace ui {

namespace {
struct Table {
    // Entries are held by pointer so that a lookup stays valid while others are added.
    std::map<int, std::unique_ptr<CDialogTemplate>> dialogs;
    std::map<int, std::unique_ptr<CMenuTemplate>> menus;
    std::map<int, std::unique_ptr<std::string>> bitmaps;
    std::map<int, std::string> strings;
};
// Built on the first call, so registration also works from another file's static initialiser.
Table& TheTable() {
    static Table table;
    return table;
}
}  // namespace

void CResources::RegisterDialog(const CDialogTemplate& dialog) {
    TheTable().dialogs[dialog.id] = std::make_unique<CDialogTemplate>(dialog);
}

void CResources::RegisterMenu(const CMenuTemplate& menu) {
    TheTable().menus[menu.id] = std::make_unique<CMenuTemplate>(menu);
}

void CResources::RegisterBitmap(int id, std::string fileBytes) {
    TheTable().bitmaps[id] = std::make_unique<std::string>(std::move(fileBytes));
}

void CResources::RegisterString(int id, std::string text) {
    TheTable().strings[id] = std::move(text);
}

const CDialogTemplate* CResources::FindDialog(int id) {
    auto it = TheTable().dialogs.find(id);
    return it == TheTable().dialogs.end() ? nullptr : it->second.get();
}

const CMenuTemplate* CResources::FindMenu(int id) {
    auto it = TheTable().menus.find(id);
    return it == TheTable().menus.end() ? nullptr : it->second.get();
}

const std::string* CResources::FindBitmap(int id) {
    auto it = TheTable().bitmaps.find(id);
    return it == TheTable().bitmaps.end() ? nullptr : it->second.get();
}

std::string CResources::LoadString(int id) {
    auto it = TheTable().strings.find(id);
    // A copy, because this map holds its text by value; an unknown id and a string registered as
    // empty look the same.
    return it == TheTable().strings.end() ? std::string() : it->second;
}

void CResources::Clear() {
    Table& t = TheTable();
    t.dialogs.clear();
    t.menus.clear();
    t.bitmaps.clear();
    t.strings.clear();
}

}  // namespace ui
