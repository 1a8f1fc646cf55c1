// CIconList: a list of small images of one size, e.g. 16 by 16, that a report list
// shows in front of its rows.
#pragma once

#include <memory>

#include "platform/ui/Types.h"

namespace ui {

class CBitmap;

namespace detail {
struct IconListData;
}

class CIconList {
public:
    CIconList();
    ~CIconList();
    CIconList(const CIconList&) = delete;
    CIconList& operator=(const CIconList&) = delete;

    // flags: ILC_MASK | ILC_COLOR8 and the like; capacity and growth are hints.
    bool Create(int cx, int cy, unsigned flags, int initial, int grow);
    // Cuts the bitmap into images of the list's width, left to right; pixels of the
    // mask colour become transparent. Returns the index of the first image, or -1.
    int Add(const CBitmap& bitmap, COLORREF mask);
    int GetImageCount() const;
    CSize GetImageSize() const;
    // A pixel of an image; transparent pixels report transparent = true.
    COLORREF GetPixel(int image, int x, int y, bool* transparent = nullptr) const;

    detail::IconListData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<detail::IconListData> m_data;
};

}  // namespace ui
