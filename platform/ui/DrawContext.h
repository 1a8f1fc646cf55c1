// CDrawContext: what a background-erase handler draws with.
#pragma once

#include "platform/ui/Types.h"

namespace ui {

namespace detail {
struct DrawContextData;
}

class CDrawContext {
public:
    explicit CDrawContext(detail::DrawContextData* data) : m_data(data) {}
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // Fills the rectangle (client coordinates) with one colour.
    void FillSolidRect(const CRect& rect, COLORREF colour);

private:
    detail::DrawContextData* m_data;
};

}  // namespace ui
