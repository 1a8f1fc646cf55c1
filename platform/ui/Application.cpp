#include "platform/ui/Application.h"

#include <QApplication>
#include <QEventLoop>

#include "platform/automation/EventLoop.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/QtModalRunner.h"

namespace ui {

namespace {
QtEventLoop& TheQtLoop() {
    static QtEventLoop loop;
    return loop;
}
CQtModalRunner& TheQtRunner() {
    static CQtModalRunner runner;
    return runner;
}
// Tasks of the automation runtime (posted events of components) run from Qt's queue,
// unless someone installed a loop of their own first; modals run in Qt's nested loops.
void InstallQtLoop() {
    if (!automation::CurrentEventLoop()) {
        automation::InstallEventLoop(&TheQtLoop());
    }
    CModalRunner::SetApplicationRunner(&TheQtRunner());
}
}  // namespace

CApplication::CApplication(int& argc, char** argv) {
    if (!QCoreApplication::instance()) {
        new QApplication(argc, argv);
        m_owns = true;
    }
    InstallQtLoop();
}

CApplication::~CApplication() {
    if (m_owns) {
        if (automation::CurrentEventLoop() == &TheQtLoop()) {
            automation::InstallEventLoop(nullptr);
        }
        CModalRunner::SetApplicationRunner(nullptr);
        delete QCoreApplication::instance();
    }
}

int CApplication::Run() {
    return QApplication::exec();
}

void CApplication::Quit(int code) {
    QCoreApplication::exit(code);
}

void CApplication::ProcessPendingEvents() {
    // Tasks posted while delivering wait for the next round; a bound keeps a task that
    // always reposts itself from holding the caller for ever.
    for (int round = 0; round < 20 && QCoreApplication::instance(); ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "confab";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    InstallQtLoop();
}

bool AttachAutomationLoop() {
    if (QCoreApplication::instance()) {
        InstallQtLoop();
    }
    return automation::CurrentEventLoop() != nullptr;
}

}  // namespace ui
