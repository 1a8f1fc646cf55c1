// The screen and the system's colours.
#pragma once

#include "platform/ui/Types.h"

namespace ui {

// Pixels per logical inch of the screen: LOGPIXELSX or LOGPIXELSY.
int GetScreenDeviceCaps(int index);
// A system colour, e.g. COLOR_3DFACE (15), the face of buttons and dialogs.
COLORREF GetSysColor(int index);

}  // namespace ui
