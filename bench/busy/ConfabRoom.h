// Confab in a busy room, as a host runs it: the control in a shown window with the real
// chat protocol component inside, logged in, the room joined from the room list. The
// driver only watches the control's own views and quits (the server's end mark) once the
// last line or member of the scenario is in them and drawn.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bench/busy/BusyServer.h"

namespace benchbusy {

class ConfabRoom {
public:
    ConfabRoom();
    ~ConfabRoom();
    ConfabRoom(const ConfabRoom&) = delete;
    ConfabRoom& operator=(const ConfabRoom&) = delete;

    // Logs in to server ("127.0.0.1:port") as nick, joins #room and plays the scenario to
    // its end; false on a failure or after timeout, Error() says why.
    bool Run(const std::string& server, const std::string& nick, Scenario scenario, int count,
             std::chrono::milliseconds timeout = std::chrono::seconds(300));
    const std::string& Error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace benchbusy
