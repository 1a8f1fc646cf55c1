// Received bytes through the line reader and the parser; every parsed message that the
// serializer accepts must parse back to the same command and parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "chatpr/irc/LineReader.h"
#include "chatpr/irc/Parser.h"
#include "chatpr/irc/Serializer.h"

using namespace chatpr::irc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The whole input as one line, as a fuzzer finds edge cases fastest that way.
    (void)ParseLine(bytes);

    LineReader reader(1024);
    // Feed in two chunks so that lines also cross a read boundary.
    std::size_t half = size / 2;
    reader.Append(bytes.substr(0, half));
    reader.Append(bytes.substr(half));
    reader.Append("\n");
    while (auto line = reader.Next()) {
        if (line->size() > 1024 ||
            line->find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
            std::abort();
        }
        auto m = ParseLine(*line);
        if (!m) {
            continue;
        }
        std::vector<std::string_view> params(m->params.begin(), m->params.end());
        OutLine out =
            Serializer::Build(m->command, params.data(), params.size(), Serializer::Last::AsNeeded);
        if (!out) {
            continue;
        }
        auto again = ParseLine(out.bytes());
        if (!again || again->command != m->command || again->params != m->params) {
            std::abort();
        }
    }
    return 0;
}
