/*
 * Collects the resource files' registration functions during static initialisation and runs them
 * in one pass on request.
 */
#include "resources/ResourceSet.h"

#include <vector>

namespace resources {
namespace {

// A function-local static is built on first use, so the list exists whichever file's static
// AddRegistrar runs first.
std::vector<Registrar>& Registrars() {
    static std::vector<Registrar> list;
    return list;
}

}  // namespace

AddRegistrar::AddRegistrar(Registrar r) {
    Registrars().push_back(r);
}

void RegisterAll() {
    for (Registrar r : Registrars()) {
        r();
    }
}

}  // namespace resources
