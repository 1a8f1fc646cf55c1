// Web addresses inside a line of history text. Internal; no Qt.
//
// link    = ( "http://" / "https://" ) 1*address      ; the scheme in any case
// address = any ASCII character but controls, blanks and < > " `
//
// A link begins the text or follows a character that is not an ASCII letter or digit, and
// its first character after "//" is a letter, a digit or "[" (a host). It ends before the
// first character outside address: a blank, a control, and any non-ASCII one, so Hangul
// right after an address ("https://example.com에서") is not part of it. Trailing . , ; : ! ?
// and ' are not part of it either, nor a closing bracket ) ] } that opens nowhere in it.
#pragma once

#include <string_view>
#include <vector>

namespace ui::detail {

struct WebLink {
    int start = 0;  // UTF-16 units into the text
    int length = 0;
    friend bool operator==(const WebLink&, const WebLink&) = default;
};

std::vector<WebLink> FindWebLinks(std::u16string_view text);

}  // namespace ui::detail
