// The registry entries of a module's classes, written by the module's DllRegisterServer
// and removed by DllUnregisterServer. Texts are CP949 (as everywhere in the system) and
// go into the registry as UTF-8. Each call is one transaction: all of its entries, or
// none, and false.
//
// A class served in process:
//   CLSID\{clsid}                    (default) type name
//   CLSID\{clsid}\InprocServer32     (default) module path, ThreadingModel
//   CLSID\{clsid}\ProgID             (default) ProgID
//   {ProgID}                         (default) type name
//   {ProgID}\CLSID                   (default) {clsid}
// A control adds:
//   CLSID\{clsid}\Control
//   CLSID\{clsid}\ToolboxBitmap32    (default) "module path, bitmap id"
//   CLSID\{clsid}\MiscStatus         (default) "0"
//   CLSID\{clsid}\MiscStatus\1       (default) misc status in decimal
//   CLSID\{clsid}\TypeLib            (default) {library id}
//   CLSID\{clsid}\Version            (default) "major.minor"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/Guid.h"

namespace automation {

struct ServerClass {
    Guid clsid;
    std::string progId;  // may be empty: no ProgID entries
    std::string typeName;
    std::string modulePath;
    std::string threadingModel = "Apartment";
};

struct ControlClass {
    ServerClass server;
    int bitmapId = 0;
    std::uint32_t miscStatus = 0;
    Guid libId;
    std::uint16_t libMajor = 1;
    std::uint16_t libMinor = 0;
};

bool RegisterServerClass(const ServerClass& c);
bool RegisterControlClass(const ControlClass& c);
// A property page: a class served in process, without a ProgID.
bool RegisterPropertyPageClass(const Guid& clsid, std::string_view typeName,
                               std::string_view modulePath);
// Removes CLSID\{clsid} with everything below it and, when given, the ProgID's key
// unless the ProgID names another class now. A class that is not registered is no
// failure.
bool UnregisterClass(const Guid& clsid, std::string_view progId = {});

}  // namespace automation
