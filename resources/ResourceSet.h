// The module's resources (dialog templates, menus, bitmaps, strings) are data files in
// this folder. Each file registers its own with CONFAB_RESOURCES(fn); RegisterAll()
// puts every one of them into the window layer's resource table.
#pragma once

namespace resources {

using Registrar = void (*)();

struct AddRegistrar {
    explicit AddRegistrar(Registrar r);
};

// Registers every resource of the module; safe to call more than once.
void RegisterAll();

}  // namespace resources

#define CONFAB_RESOURCES(fn) static const ::resources::AddRegistrar confabResources_##fn(fn)
