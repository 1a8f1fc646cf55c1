// Menu 400: the context menus of the room's member list ("_Member_") and of the user
// list ("_User_").
#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterMenu400() {
    ui::CMenuTemplate menu;
    menu.id = 400;
    menu.popups = {
        {"_Member_",
         {
             {410, KO("귓말하기 ..."), false},
             {0, "", true},
             {411, KO("추방하기"), false},
             {421, KO("방장권한부여"), false},
         }},
        {"_User_",
         {
             {420, KO("쪽지 보내기 ..."), false},
         }},
    };
    ui::CResources::RegisterMenu(menu);
}

}  // namespace

CONFAB_RESOURCES(RegisterMenu400);
