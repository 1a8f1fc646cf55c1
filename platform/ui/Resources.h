// CResources: the process-wide table of dialog templates, menus, bitmaps and strings.
// resources/ registers everything once at start-up; the window layer looks it up by id.
// Registering an id again replaces the earlier entry.
#pragma once

#include <string>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MenuTemplate.h"

namespace ui {

class CResources {
public:
    static void RegisterDialog(const CDialogTemplate& dialog);
    static void RegisterMenu(const CMenuTemplate& menu);
    // The bytes of a PNG or BMP file.
    static void RegisterBitmap(int id, std::string fileBytes);
    static void RegisterString(int id, std::string text);

    // nullptr when nothing is registered under id. The pointer stays valid until the
    // entry is replaced or the table cleared.
    static const CDialogTemplate* FindDialog(int id);
    static const CMenuTemplate* FindMenu(int id);
    static const std::string* FindBitmap(int id);
    // Empty when there is no such string.
    static std::string LoadString(int id);

    // Forgets everything (tests).
    static void Clear();
};

}  // namespace ui
