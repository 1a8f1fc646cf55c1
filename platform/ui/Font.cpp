/*
 * Turns a logical font description into a Qt font and keeps the two together. CreateFont and
 * CreatePointFont only fill in a CFontSpec; CreateFontIndirect does the work, choosing family,
 * pixel size, weight and styles. Whether m_data is set decides if a font exists, and the getters
 * here test it first, so before creation and after DeleteObject they give an empty result.
 */
#include "platform/ui/Font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

#include "platform/text/Cp949.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace detail {
// Korean system faces of the original platform, all served by one installed font.
QString InstalledFamily(const QString& face) {
    static const QStringList kGothic = {
        QStringLiteral("굴림"),   QStringLiteral("굴림체"),   QStringLiteral("돋움"),
        QStringLiteral("돋움체"), QStringLiteral("Gulim"),    QStringLiteral("GulimChe"),
        QStringLiteral("Dotum"),  QStringLiteral("DotumChe"), QStringLiteral("맑은 고딕")};
    for (const QString& g : kGothic) {
        if (face.compare(g, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("NanumGothic");
        }
    }
    if (face.isEmpty()) {
        return QStringLiteral("NanumGothic");
    }
    // An unlisted face goes to Qt under its own name, and Qt substitutes another family if it is
    // not installed.
    return face;
}
}  // namespace detail

CFont::CFont() = default;
CFont::~CFont() = default;

bool CFont::CreateFontIndirect(const CFontSpec& fontSpec) {
    auto data = std::make_unique<detail::FontData>();
    QFont f(detail::InstalledFamily(detail::ToQt(fontSpec.face)));
    if (fontSpec.height < 0) {
        f.setPixelSize(-fontSpec.height);
    } else if (fontSpec.height > 0) {
        // A cell height: scale so that ascent + descent come to the height asked for.
        f.setPixelSize(100);
        // If ascent and descent come to 115 at 100 pixels, a cell height of 23 needs 23 * 100 /
        // 115 = 20 pixels. The inner max avoids dividing by zero, the outer one keeps the size
        // above zero, as Qt requires.
        QFontMetrics m(f);
        int px =
            std::max(1, static_cast<int>(fontSpec.height * 100.0 / std::max(1, m.height()) + 0.5));
        f.setPixelSize(px);
    } else {
        f.setPixelSize(std::max(1, 9 * GetScreenDeviceCaps(LOGPIXELSY) / 72));
    }
    // Zero or less means normal weight; the clamp keeps other values within Qt's range.
    int weight = fontSpec.weight <= 0 ? 400 : std::clamp(fontSpec.weight, 1, 1000);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(fontSpec.italic);
    f.setUnderline(fontSpec.underline);
    f.setStrikeOut(fontSpec.strikeOut);
    data->font = f;
    m_data = std::move(data);
    // Kept as given, including fields such as width and charSet that the Qt font above does not
    // use.
    m_spec = fontSpec;
    return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       bool italic, bool underline, bool strikeOut, int charSet, int outPrecision,
                       int clipPrecision, int quality, int pitchAndFamily,
                       const std::string& face) {
    CFontSpec s;
    s.height = height;
    s.width = width;
    s.escapement = escapement;
    s.orientation = orientation;
    s.weight = weight;
    s.italic = italic;
    s.underline = underline;
    s.strikeOut = strikeOut;
    s.charSet = charSet;
    s.outPrecision = outPrecision;
    s.clipPrecision = clipPrecision;
    s.quality = quality;
    s.pitchAndFamily = pitchAndFamily;
    s.face = face;
    return CreateFontIndirect(s);
}

bool CFont::CreatePointFont(int pointSize, const std::string& face) {
    CFontSpec s;
    // Negative asks for character height: 9 points at 96 dpi give -(9 * 96 / 72) = -12. The
    // division truncates, so 10 points give -13.
    s.height = -(pointSize * GetScreenDeviceCaps(LOGPIXELSY) / 72);
    s.face = face;
    return CreateFontIndirect(s);
}

void CFont::DeleteObject() {
    m_data.reset();
}

bool CFont::HasFont() const {
    return m_data != nullptr;
}

const CFontSpec& CFont::GetFontSpec() const {
    static const CFontSpec kNone;
    return m_data ? m_spec : kNone;
}

std::string CFont::FamilyInUse() const {
    if (!m_data) {
        return {};
    }
    return QFontInfo(m_data->font).family().toStdString();
}

int CFont::PixelSize() const {
    return m_data ? m_data->font.pixelSize() : 0;
}

}  // namespace ui
