// CApplication: the user-interface application object (one per process). The host
// makes one in main; tests call EnsureApplication(). Both install the Qt event loop
// as the automation runtime's loop when no other loop is installed yet, and the Qt
// runner of modals as the application's (ModalRunner.h).
#pragma once

namespace ui {

class CApplication {
public:
    // Creates the Qt application unless one exists.
    CApplication(int& argc, char** argv);
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Runs the event loop until Quit.
    int Run();
    static void Quit(int code = 0);
    // Delivers everything already posted (window messages, queued tasks), and what
    // those post in turn, without waiting for anything new.
    static void ProcessPendingEvents();

private:
    bool m_owns = false;
};

// For tests: a process-wide application object, made on first call.
void EnsureApplication();

// Delivers the automation runtime's posted events from the Qt loop, when a Qt application
// exists (made by anyone) and no other loop is installed yet, and shows modals through
// the Qt runner. True when the runtime has a loop afterwards. Makes no application.
bool AttachAutomationLoop();

}  // namespace ui
