// Identities of the Confab module: type library, the control's dispatch and event
// interfaces, the control class and its property page. The five differ only in their
// first field, counting up in that order.
#pragma once

#include <cstdint>

#include "platform/activex/MiscStatus.h"
#include "platform/automation/Guid.h"

namespace confab {

inline const automation::Guid kLibId{
    0x6C0FAB10, 0x3D2A, 0x4B7E, {0x9A, 0x51, 0x1E, 0x0C, 0x0F, 0xAB, 0x00, 0x01}};
inline const automation::Guid kDispatchIid{
    0x6C0FAB11, 0x3D2A, 0x4B7E, {0x9A, 0x51, 0x1E, 0x0C, 0x0F, 0xAB, 0x00, 0x01}};
inline const automation::Guid kEventsIid{
    0x6C0FAB12, 0x3D2A, 0x4B7E, {0x9A, 0x51, 0x1E, 0x0C, 0x0F, 0xAB, 0x00, 0x01}};
inline const automation::Guid kControlClsid{
    0x6C0FAB13, 0x3D2A, 0x4B7E, {0x9A, 0x51, 0x1E, 0x0C, 0x0F, 0xAB, 0x00, 0x01}};
inline const automation::Guid kPropPageClsid{
    0x6C0FAB14, 0x3D2A, 0x4B7E, {0x9A, 0x51, 0x1E, 0x0C, 0x0F, 0xAB, 0x00, 0x01}};

inline constexpr const char* kControlProgId = "CONFAB.ConfabCtrl.1";
inline constexpr const char* kPropPageProgId = "CONFAB.ConfabPropPage.1";

// The type library's version: 1.0.
inline constexpr std::uint16_t kTypeLibMajor = 1;
inline constexpr std::uint16_t kTypeLibMinor = 0;

inline constexpr std::uint32_t kControlMiscStatus =
    activex::OLEMISC_ACTIVATEWHENVISIBLE | activex::OLEMISC_SETCLIENTSITEFIRST |
    activex::OLEMISC_INSIDEOUT | activex::OLEMISC_CANTLINKINSIDE |
    activex::OLEMISC_RECOMPOSEONRESIZE;

// Version of the control's persistent state: 1.0.
inline constexpr unsigned kControlVersionMajor = 1;
inline constexpr unsigned kControlVersionMinor = 0;

}  // namespace confab
