// Menu 400: the context menus of the room's member list ("_Member_") and of the user
// list ("_User_").
#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"

namespace {

void RegisterMenu400() {
    ui::CMenuTemplate menu;
    menu.id = IDR_CONTEXT_MENUS;
    menu.popups = {
        {"_Member_",
         {
             {ID_MEMBER_WHISPER, KO("귓말하기 ..."), false},
             {0, "", true},
             {ID_MEMBER_KICK, KO("추방하기"), false},
             {ID_MEMBER_GRANT_HOST, KO("방장권한부여"), false},
         }},
        {"_User_",
         {
             {ID_USER_SEND_NOTE, KO("쪽지 보내기 ..."), false},
         }},
    };
    ui::CResources::RegisterMenu(menu);
}

}  // namespace

CONFAB_RESOURCES(RegisterMenu400);
