/*
 * Fills rectangles in client coordinates, shifted by the client origin to the painter's; without a
 * painter it does nothing.
 */
#include "platform/ui/DrawContext.h"

#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

void CDrawContext::FillSolidRect(const CRect& rect, COLORREF colour) {
    if (!m_data || !m_data->painter) {
        return;
    }
    QRect r = detail::ToQRect(rect).translated(m_data->clientOrigin);
    m_data->painter->fillRect(r, detail::ToQColor(colour));
}

}  // namespace ui
