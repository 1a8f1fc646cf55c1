/*
 * Hands out the class factories a module holds and makes objects through them. A lookup by class
 * id gives the caller a counted factory, whose CreateInstance runs the stored maker. Its
 * LockServer moves the same ModuleCounter that answers CanUnloadNow.
 */
#include "platform/automation/ObjectFactory.h"

#include "platform/automation/CreationError.h"
#include "platform/automation/DispatchError.h"

namespace automation {

ObjectFactory::ObjectFactory(const Guid& clsid, std::string progId, ModuleCounter& counter,
                             Maker make)
    : clsid_(clsid), progId_(std::move(progId)), counter_(counter), make_(std::move(make)) {}

Ref<Object> ObjectFactory::CreateInstance() {
    // Calling an empty std::function would throw std::bad_function_call, so a missing maker and a
    // maker that returns null both end in the CreationError below.
    Ref<Object> made = make_ ? make_() : Ref<Object>();
    if (!made) {
        throw CreationError(status::kFail, "The factory of " + clsid_.ToString() + " made nothing");
    }
    return made;
}

void ObjectFactory::LockServer(bool lock) {
    lock ? counter_.Add() : counter_.Remove();
}

void ModuleFactories::Add(Ref<ObjectFactory> factory) {
    factories_.push_back(std::move(factory));
}

void ModuleFactories::Clear() {
    factories_.clear();
}

std::int32_t ModuleFactories::GetClassObject(const Guid* clsid, ClassFactory** out) const {
    if (clsid == nullptr || out == nullptr) {
        return status::kNullObject;
    }
    *out = nullptr;
    for (const Ref<ObjectFactory>& f : factories_) {
        if (f->ClassId() == *clsid) {
            // The Ref takes the caller's reference and detach gives it up unreleased, so the
            // caller must Release it.
            Ref<ClassFactory> given(f.get());
            *out = given.detach();
            return kOk;
        }
    }
    return status::kClassNotAvailable;
}

bool ModuleFactories::UpdateRegistryAll(bool registering) const {
    for (const Ref<ObjectFactory>& f : factories_) {
        if (!f->UpdateRegistry(registering)) {
            return false;
        }
    }
    return true;
}

}  // namespace automation
