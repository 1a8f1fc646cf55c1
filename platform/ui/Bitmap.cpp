/*
 * Decodes image file bytes, taken from the resource table or handed in directly, and answers
 * questions about size and pixels from the decoded copy.
 */
#include "platform/ui/Bitmap.h"

#include "platform/ui/Resources.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

bool CBitmap::LoadBitmap(int id) {
    const std::string* bytes = CResources::FindBitmap(id);
    return bytes && LoadFromData(*bytes);
}

bool CBitmap::LoadFromData(const std::string& fileBytes) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(fileBytes.data()),
                            static_cast<int>(fileBytes.size()))) {
        return false;
    }
    auto data = std::make_unique<detail::BitmapData>();
    data->image = image.convertToFormat(QImage::Format_ARGB32);
    // Replaced only after decoding succeeded, so a failed load keeps the earlier image.
    m_data = std::move(data);
    return true;
}

bool CBitmap::HasBitmap() const {
    return m_data != nullptr;
}

CSize CBitmap::GetSize() const {
    return m_data ? CSize{m_data->image.width(), m_data->image.height()} : CSize{};
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    // No image, or a point outside it, gives 0, which a caller cannot tell from a black pixel.
    if (!m_data || !m_data->image.valid(x, y)) {
        return 0;
    }
    return detail::FromQColor(m_data->image.pixelColor(x, y));
}

}  // namespace ui
