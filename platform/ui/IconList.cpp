/*
 * Cuts bitmap strips into images of one size and keeps each as a QImage, for reading pixels, and
 * as a QPixmap. Create must succeed before Add, because it sets the cell size. Both lists grow in
 * step, so one index serves for either.
 */
#include "platform/ui/IconList.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

CIconList::CIconList() = default;
CIconList::~CIconList() = default;

bool CIconList::Create(int cx, int cy, unsigned, int initial, int) {
    // Add divides by cx, so a size of zero must not get in.
    if (cx <= 0 || cy <= 0) {
        return false;
    }
    auto data = std::make_unique<detail::IconListData>();
    data->cx = cx;
    data->cy = cy;
    data->images.reserve(static_cast<std::size_t>(std::max(0, initial)));
    m_data = std::move(data);
    return true;
}

int CIconList::Add(const CBitmap& bitmap, COLORREF mask) {
    if (!m_data || !bitmap.Data()) {
        return -1;
    }
    const QImage& source = bitmap.Data()->image;
    // Whole cells only: a strip 50 wide with cells of 16 gives 3 images, and the last 2 columns
    // are left out.
    int count = source.width() / m_data->cx;
    if (count <= 0 || source.height() < m_data->cy) {
        return -1;
    }
    int first = static_cast<int>(m_data->images.size());
    QRgb maskRgb = detail::ToQColor(mask).rgb() & 0xFFFFFF;
    for (int i = 0; i < count; ++i) {
        // ARGB32 gives every pixel 32 bits with alpha, which the loop below edits in place as
        // QRgb.
        QImage img = source.copy(i * m_data->cx, 0, m_data->cx, m_data->cy)
                         .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // Alpha is masked off on both sides, so colour alone decides.
                if ((line[x] & 0xFFFFFF) == maskRgb) {
                    line[x] = 0;  // transparent
                }
            }
        }
        m_data->images.push_back(img);
        m_data->pixmaps.push_back(QPixmap::fromImage(img));
    }
    return first;
}

int CIconList::GetImageCount() const {
    return m_data ? static_cast<int>(m_data->images.size()) : 0;
}

CSize CIconList::GetImageSize() const {
    return m_data ? CSize{m_data->cx, m_data->cy} : CSize{};
}

COLORREF CIconList::GetPixel(int image, int x, int y, bool* transparent) const {
    // Set first, so that the early returns for a bad index or point report transparent.
    if (transparent) {
        *transparent = true;
    }
    if (!m_data || image < 0 || image >= GetImageCount()) {
        return 0;
    }
    const QImage& img = m_data->images[static_cast<std::size_t>(image)];
    if (!img.valid(x, y)) {
        return 0;
    }
    QRgb p = img.pixel(x, y);
    if (transparent) {
        *transparent = qAlpha(p) == 0;
    }
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

}  // namespace ui
