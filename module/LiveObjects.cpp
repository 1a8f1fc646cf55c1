/*
 * Holds the module's one counter, built on the first call.
 */
#include "module/LiveObjects.h"

automation::ModuleCounter& ConfabLiveObjects() {
    static automation::ModuleCounter counter;
    return counter;
}
