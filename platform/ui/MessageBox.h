// Message boxes: owner, text, caption, one OK button and no icon. Shown through the
// modality seam, so tests record them instead of waiting for a user.
#pragma once

#include <string>

namespace ui {

class CWnd;

// Returns IDOK when the box was closed.
int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption);

}  // namespace ui
