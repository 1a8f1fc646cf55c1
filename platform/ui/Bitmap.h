// CBitmap: an image loaded from the resource table (PNG or BMP file bytes).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Types.h"

namespace ui {

namespace detail {
struct BitmapData;
}

class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // From the bitmap registered under id (CResources::RegisterBitmap).
    bool LoadBitmap(int id);
    // From the bytes of an image file.
    bool LoadFromData(const std::string& fileBytes);
    bool HasBitmap() const;
    CSize GetSize() const;
    COLORREF GetPixel(int x, int y) const;

    detail::BitmapData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<detail::BitmapData> m_data;
};

}  // namespace ui
