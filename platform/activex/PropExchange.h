// CPropExchange: a control's persistent state on its way to or from its container, as
// a small property bag of named 32-bit values. Its stream form is one "name=value" line
// per property.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace activex {

class CPropExchange {
public:
    // An exchange that collects values to be saved.
    static CPropExchange ForSaving();
    // An exchange that hands out the values of a bag; an empty bag gives defaults.
    static CPropExchange ForLoading(std::map<std::string, std::int32_t> bag = {});

    bool IsLoading() const { return m_loading; }

    // Saving stores value; loading sets value from the bag, or to defaultValue when
    // the bag has none of that name.
    void ExchangeLong(const std::string& name, std::int32_t& value, std::int32_t defaultValue);
    // The control's version: saving stores current and gives it back in loaded;
    // loading gives the stored version in loaded, or current when none was stored.
    void ExchangeVersion(std::uint32_t& loaded, std::uint32_t current);

    const std::map<std::string, std::int32_t>& Bag() const { return m_bag; }

    // The saved values as a stream.
    std::string Serialize() const;
    // The values of a stream; nullopt when it is not one (a bad line, a name without a
    // value, a value that is no 32-bit number, a name given twice).
    static std::optional<std::map<std::string, std::int32_t>> Parse(const std::string& stream);

    static constexpr const char* kVersionName = "_Version";

private:
    explicit CPropExchange(bool loading) : m_loading(loading) {}

    bool m_loading;
    std::map<std::string, std::int32_t> m_bag;
};

}  // namespace activex
