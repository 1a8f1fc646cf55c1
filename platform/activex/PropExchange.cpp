/*
 * Moves named numbers between a control and a text stream. An exchange has one direction, fixed
 * when it is made, so a control can list its properties once for both saving and loading. Saving
 * fills the bag, which Serialize writes out; for loading, Parse builds a bag that ForLoading takes
 * over.
 */
#include "platform/activex/PropExchange.h"

#include <charconv>
#include <stdexcept>

namespace activex {

namespace {

// These characters would break the line format: '=' ends the name and a newline ends the entry.
bool ValidName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') {
            return false;
        }
    }
    return true;
}

}  // namespace

CPropExchange CPropExchange::ForSaving() {
    return CPropExchange(false);
}

CPropExchange CPropExchange::ForLoading(std::map<std::string, std::int32_t> bag) {
    CPropExchange px(true);
    px.m_bag = std::move(bag);
    return px;
}

void CPropExchange::ExchangeLong(const std::string& name, std::int32_t& value,
                                 std::int32_t defaultValue) {
    if (!ValidName(name)) {
        throw std::invalid_argument("property name unfit for the stream: " + name);
    }
    if (m_loading) {
        auto it = m_bag.find(name);
        value = it != m_bag.end() ? it->second : defaultValue;
    } else {
        m_bag[name] = value;
    }
}

void CPropExchange::ExchangeVersion(std::uint32_t& loaded, std::uint32_t current) {
    // The version travels as a signed value and is cast back afterwards: 0xFFFFFFFF is written as
    // -1 and read again as 0xFFFFFFFF. When saving, v stays unchanged, so loaded becomes current.
    std::int32_t v = static_cast<std::int32_t>(current);
    ExchangeLong(kVersionName, v, static_cast<std::int32_t>(current));
    loaded = static_cast<std::uint32_t>(v);
}

std::string CPropExchange::Serialize() const {
    std::string out;
    // The map iterates in name order, so equal bags give identical text whatever the order of the
    // exchanges.
    for (const auto& [name, value] : m_bag) {
        out += name;
        out += '=';
        out += std::to_string(value);
        out += '\n';
    }
    return out;
}

std::optional<std::map<std::string, std::int32_t>> CPropExchange::Parse(const std::string& stream) {
    std::map<std::string, std::int32_t> bag;
    std::size_t pos = 0;
    while (pos < stream.size()) {
        std::size_t end = stream.find('\n', pos);
        if (end == std::string::npos) {
            end = stream.size();
        }
        const std::string line = stream.substr(pos, end - pos);
        // For a last line without a newline this is one past the size, which ends the loop.
        pos = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            return std::nullopt;
        }
        const std::string name = line.substr(0, eq);
        const std::string text = line.substr(eq + 1);
        if (!ValidName(name) || text.empty()) {
            return std::nullopt;
        }
        std::int32_t value = 0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(first, last, value);
        // The number must fill the whole text: "12x" stops early and 2147483648 is out of range,
        // so both reject the stream.
        if (ec != std::errc() || ptr != last) {
            return std::nullopt;
        }
        // emplace does not overwrite, so a repeated name shows up as a failed insertion.
        if (!bag.emplace(name, value).second) {
            return std::nullopt;
        }
    }
    return bag;
}

}  // namespace activex
