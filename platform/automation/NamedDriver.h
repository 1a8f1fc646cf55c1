// Calls on an object by member name, through the type library its class is registered
// with. This is the path a container takes with a control that it knows by ProgID only:
//
//   // Once, after building (the registry is $CONFAB_REGISTRY, else the user's):
//   //   confab-regsvr build/chatpr/libconfab_chatpr_module.so
//   //   confab-regsvr build/module/confab.ocx
//   ui::CApplication app(argc, argv);   // windows and posted events need it
//   automation::NamedDriver ctrl = automation::NamedDriver::CreateByProgId("CONFAB.ConfabCtrl.1");
//   ctrl.Put("UserName", "kim");        // texts are CP949, as everywhere
//   ctrl.Call("Login");
//   ctrl.Call("ListChannels", "Name", "");
//   std::string user = ctrl.Get("UserName").ToCp949();
//   // The control's window, to embed it:
//   //   auto* control = dynamic_cast<activex::COleControl*>(ctrl.object().get());
//   //   control->Create(ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, id);
//   // Its events: a sink connected to EventSourceOf(ctrl.object().get())->Events()
//   // receives dispatch ids; ctrl.EventName(id) names them ("OnConnectionState").
//
// CreateByProgId goes ProgID -> class id -> InprocServer32 (the module is loaded, its
// factory makes the object) and class id -> TypeLib/Version -> the library's module ->
// the class's default interface and default event interface.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/automation/DispatchDriver.h"
#include "platform/automation/TypeLib.h"

namespace automation {

class NamedDriver {
public:
    NamedDriver() = default;
    NamedDriver(Ref<Object> object, Ref<TypeLib> lib, const Guid& clsid);

    // Raises CreationError when the class, its module, its object or its type library
    // cannot be had.
    static NamedDriver CreateByProgId(std::string_view progId);
    static NamedDriver Create(const Guid& clsid);

    const Ref<Object>& object() const { return object_; }
    const DispatchDriver& driver() const { return driver_; }
    const Ref<TypeLib>& typeLib() const { return lib_; }
    // The class's default interface and event interface; nullptr when it has none.
    const TypeDesc* Interface() const { return iface_; }
    const TypeDesc* EventInterface() const { return events_; }

    // Raise DispatchError: an unknown name (kUnknownName), a method used as a property
    // or the other way round, a read-only property written (kMemberNotFound), or
    // whatever the object raises.
    DispId IdOf(std::string_view name) const;
    template <typename... A>
    Variant Call(std::string_view name, A&&... args) const {
        return driver_.Invoke(Member(name, MemberKind::Method), InvokeKind::Method,
                              MakeArgs(std::forward<A>(args)...));
    }
    Variant Get(std::string_view name) const;
    template <typename V>
    void Put(std::string_view name, V&& value) const {
        PutArgs(name, MakeArgs(std::forward<V>(value)));
    }

    // The name of an event of the default event interface; empty when it has none.
    std::string EventName(DispId id) const;

private:
    DispId Member(std::string_view name, MemberKind kind, bool writing = false) const;
    void PutArgs(std::string_view name, std::vector<Variant> args) const;

    Ref<Object> object_;
    DispatchDriver driver_;
    Ref<TypeLib> lib_;
    const TypeDesc* iface_ = nullptr;
    const TypeDesc* events_ = nullptr;
};

}  // namespace automation
