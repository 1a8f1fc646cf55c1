#include "platform/ui/ModalRunner.h"

#include "platform/ui/QtModalRunner.h"

namespace ui {

namespace {
CModalRunner* g_installed = nullptr;
}  // namespace

CModalRunner& CModalRunner::Current() {
    static CQtModalRunner qtRunner;
    return g_installed ? *g_installed : qtRunner;
}

CModalRunner* CModalRunner::Install(CModalRunner* runner) {
    CModalRunner* previous = g_installed;
    g_installed = runner;
    return previous;
}

}  // namespace ui
