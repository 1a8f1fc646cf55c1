// Development only, until the control ships as a module: the control and the chat
// protocol component from the process's own class table, and their members from the
// control's maps.
#include "chatpr/ChatPrControl.h"
#include "control/ConfabCtrl.h"
#include "control/ConfabIds.h"
#include "host/TypeLibraryMembers.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/registry/Registry.h"
#include "resources/ResourceSet.h"

namespace host {

namespace {
// Does its work in the constructor of a namespace-scope object, during static initialisation, so
// that the classes can be found by the time main creates the control.
struct Registrar {
    Registrar() {
        resources::RegisterAll();
        using automation::FunctionFactory;
        using automation::MakeRef;
        using automation::Object;
        using automation::Ref;
        // The table gets a factory, not an object: each call of the lambda makes a new instance.
        automation::ClassTable::Instance().Register(
            chatpr::ChatPrClassId(),
            MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<chatpr::ChatPrControl>()); }));
        automation::ClassTable::Instance().Register(
            confab::kControlClsid,
            MakeRef<FunctionFactory>([] { return Ref<Object>(MakeRef<CConfabCtrl>()); }));
        // Lookup by name takes two steps: the ProgID key leads to the class id, and the key of
        // that class id leads to its server. The server path is the running executable itself, as
        // the classes live in it.
        registry::Registry reg;
        reg.SetString("CONFAB.ConfabCtrl.1\\CLSID", "", confab::kControlClsid.ToString());
        reg.SetString("CLSID\\" + confab::kControlClsid.ToString() + "\\InprocServer32", "",
                      "/proc/self/exe");
        reg.SetString("Confab.ChatProtocol.1\\CLSID", "", chatpr::ChatPrClassId().ToString());
        reg.SetString("CLSID\\" + chatpr::ChatPrClassId().ToString() + "\\InprocServer32", "",
                      "/proc/self/exe");
    }
} registrar;
}  // namespace

// Class id and error are ignored: the answer is CConfabCtrl's members whatever class is asked for,
// and it always succeeds.
bool LoadTypeLibraryMembers(const automation::Guid&, MemberTable* methods, MemberTable* events,
                            std::string*) {
    for (const auto& row : CConfabCtrl::kDispatchMap.rows()) {
        // The third field is true for a row that has a get function.
        methods->Add({row.name, row.id, static_cast<bool>(row.get), row.params});
    }
    for (const auto& row : CConfabCtrl::kEventMap.rows()) {
        // Events have no getter, hence the fixed false; of each parameter only its kind is kept.
        MemberInfo m{row.name, row.id, false, {}};
        for (const auto& p : row.params) {
            m.params.push_back(p.kind);
        }
        events->Add(m);
    }
    return true;
}

}  // namespace host
