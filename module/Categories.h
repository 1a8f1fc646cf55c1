// The two component categories of the control, and the two functions that register a
// category and a class in it through the platform's category manager.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/automation/Guid.h"

namespace confab {

// "Controls that are safely scriptable"
inline const automation::Guid kCatidSafeForScripting{
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
// "Controls safely initializable from persistent data"
inline const automation::Guid kCatidSafeForInitializing{
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

}  // namespace confab

// Registers the category with its description in locale 0x409 (at most 127 characters
// are kept). The manager's status; negative is a failure.
std::int32_t CreateCategory(const automation::Guid& catid, std::u16string_view description);
// Registers the class as implementing exactly that one category.
std::int32_t RegisterClassInCategory(const automation::Guid& clsid, const automation::Guid& catid);
