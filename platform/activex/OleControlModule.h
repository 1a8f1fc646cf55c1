// COleControlModule: the module object of a component module that serves controls.
// The module makes one when it is loaded and runs InitInstance before it serves
// anything; ExitInstance runs when it is unloaded. A module overrides them to do its
// own start-up and clean-up around the base's.
#pragma once

namespace activex {

class COleControlModule {
public:
    COleControlModule();
    virtual ~COleControlModule();
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;

    // False refuses the module: it then serves no class.
    virtual bool InitInstance();
    virtual int ExitInstance();
};

// Lets the windows of this process hold controls that other modules serve (see
// COleControlSite): the events such controls post are delivered from the window
// layer's loop. Before any window exists is the time to call it; a process without a
// user interface application yet gets the delivery when it makes one.
void EnableControlContainer();
bool IsControlContainerEnabled();

}  // namespace activex
