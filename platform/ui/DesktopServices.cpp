/*
 * Checks link texts and hands the good ones to a replaceable services object. OpenLink and
 * IsWebAddress both rely on WebAddress, which answers with an invalid QUrl for any text it
 * refuses, so they cannot disagree.
 */
#include "platform/ui/DesktopServices.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

namespace {

CDesktopServices* g_installed = nullptr;

class CQtDesktopServices final : public CDesktopServices {
public:
    void OpenWebAddress(const std::string& address) override {
        QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(address)));
    }
};

// The address as it would be opened; invalid unless http or https with a host.
QUrl WebAddress(const std::string& text) {
    const QUrl url(QString::fromStdString(text));
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

}  // namespace

bool CDesktopServices::IsWebAddress(const std::string& text) {
    return WebAddress(text).isValid();
}

bool CDesktopServices::OpenLink(const std::string& text) {
    const QUrl url = WebAddress(text);
    if (!url.isValid()) {
        return false;
    }
    Current().OpenWebAddress(url.toEncoded().toStdString());
    return true;
}

CDesktopServices& CDesktopServices::Current() {
    static CQtDesktopServices desktop;
    return g_installed ? *g_installed : desktop;
}

// The caller keeps services alive while installed, and can put the returned pointer back
// afterwards.
CDesktopServices* CDesktopServices::Install(CDesktopServices* services) {
    CDesktopServices* previous = g_installed;
    g_installed = services;
    return previous;
}

}  // namespace ui
