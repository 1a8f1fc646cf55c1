// The desktop-services seam: what the views ask of the user's desktop, opening a web
// address in the user's browser. The application uses the desktop's own (Qt's desktop
// services, the default); tests install services that record what was asked instead.
#pragma once

#include <string>

namespace ui {

class CDesktopServices {
public:
    virtual ~CDesktopServices() = default;
    // address: an http or https address with a host, ASCII, percent-encoded.
    virtual void OpenWebAddress(const std::string& address) = 0;

    // Whether a text is an http or https address with a host, the only kind ever opened.
    static bool IsWebAddress(const std::string& text);
    // Opens a web address through the services in use, in its encoded form; any other
    // text is refused (false) and nothing is asked of the desktop.
    static bool OpenLink(const std::string& text);

    // The services in use: the installed ones, else the desktop's.
    static CDesktopServices& Current();
    // Installs services (not owned; nullptr for the default) and returns the previous ones.
    static CDesktopServices* Install(CDesktopServices* services);
};

}  // namespace ui
