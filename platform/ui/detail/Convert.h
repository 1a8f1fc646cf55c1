// Conversions between the system's CP949 strings and colours and Qt's. Internal.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>

#include "platform/text/Cp949.h"
#include "platform/ui/Types.h"

namespace ui::detail {

inline QString ToQt(const std::string& cp949) {
    std::u16string wide = text::Cp949ToUtf16(cp949);
    // QString copies the characters, so the local buffer may go away on return; passing the length
    // keeps embedded NULs.
    return QString(reinterpret_cast<const QChar*>(wide.data()),
                   static_cast<qsizetype>(wide.size()));
}

inline std::string FromQt(const QString& s) {
    return text::Utf16ToCp949(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                  static_cast<size_t>(s.size())));
}

// Length of a text in CP949 bytes.
inline std::size_t Cp949Bytes(const QString& s) {
    // Converts the whole text to count it. A Hangul syllable takes two bytes, so the result can
    // exceed s.size().
    return FromQt(s).size();
}

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

inline QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline CRect FromQRect(const QRect& r) {
    // QRect::right() is x + width - 1, so the edges are worked out from the size: x 10 and width 5
    // give right 15, not 14.
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}
inline QPoint ToQPoint(CPoint p) {
    return QPoint(p.x, p.y);
}
inline CPoint FromQPoint(QPoint p) {
    return CPoint{p.x(), p.y()};
}

}  // namespace ui::detail
