// Received text through the decoder, and wire text through the splitter: nothing may be
// lost, no piece may be too long, and valid text must stay valid in every piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Splitter.h"

using namespace chatpr::irc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::size_t budget = data[0] + 1;
    WireEncoding enc = (data[1] & 1) ? WireEncoding::Cp949 : WireEncoding::Utf8;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string decoded = DecodeFromWire(text, enc);
    if (!text.empty() && decoded.empty()) {
        std::abort();  // text vanished
    }
    (void)EncodeForWire(decoded, enc);

    auto pieces = SplitText(text, budget, enc);
    std::string joined;
    bool valid = enc == WireEncoding::Utf8 ? IsValidUtf8(text) : IsValidCp949(text);
    for (const auto& p : pieces) {
        if (p.empty() || p.size() > std::max<std::size_t>(budget, 4)) {
            std::abort();
        }
        if (valid && !(enc == WireEncoding::Utf8 ? IsValidUtf8(p) : IsValidCp949(p))) {
            std::abort();  // a character was cut in two
        }
        joined += p;
    }
    if (joined != text) {
        std::abort();
    }
    return 0;
}
