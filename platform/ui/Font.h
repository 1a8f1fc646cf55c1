// CFont: a font made from a logical description. The face "굴림" (Gulim, given in CP949
// like every text) and its relatives map to NanumGothic, so Latin and Hangul share one
// installed font.
#pragma once

#include <memory>
#include <string>

namespace ui {

namespace detail {
struct FontData;
}

struct CFontSpec {
    int height = 0;  // negative: character height in pixels; positive: cell height
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;  // 1 default, 129 Hangul
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string face;  // CP949
};

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    bool CreateFontIndirect(const CFontSpec& fontSpec);
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                    bool underline, bool strikeOut, int charSet, int outPrecision,
                    int clipPrecision, int quality, int pitchAndFamily, const std::string& face);
    // A font of pointSize points (e.g. 9) at the screen's resolution.
    bool CreatePointFont(int pointSize, const std::string& face);
    void DeleteObject();
    bool HasFont() const;

    const CFontSpec& GetFontSpec() const;
    // The installed family in use (UTF-8), e.g. "NanumGothic".
    std::string FamilyInUse() const;
    // Character height in pixels (ascent + descent less internal leading).
    int PixelSize() const;

    // The font layer's own data; only for its implementation.
    detail::FontData* Data() const { return m_data.get(); }

private:
    CFontSpec m_spec;
    std::unique_ptr<detail::FontData> m_data;
};

}  // namespace ui
