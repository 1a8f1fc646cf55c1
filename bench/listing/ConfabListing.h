// Confab as a host runs it: the control in a shown window, the real chat protocol
// component inside it, logged in to a server; the host asks for the room list and the
// driver waits until every room is a row of the room list, its view holds them all, and
// the event loop has drawn what they changed on screen. The rows are made by the
// control's own handler of the room answers (event 123); the driver only watches.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace benchlisting {

class ConfabListing {
public:
    ConfabListing();
    ~ConfabListing();
    ConfabListing(const ConfabListing&) = delete;
    ConfabListing& operator=(const ConfabListing&) = delete;

    // Logs in to server ("127.0.0.1:port") and waits for the listing that the login
    // asks for itself (rooms rows). False on a failure or after timeout; Error() says why.
    bool Login(const std::string& server, int rooms,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The host's request: ListChannels("", ""), then the event loop until the list holds
    // rooms rows, the component has reported the end, and nothing is left to draw.
    // Returns the seconds from the request to then, or a negative value on a timeout.
    double ListRooms(int rooms, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Before Login: lets the component's output pace pass a LIST at any time, so that a
    // request goes out at once however many came before it.
    void UnthrottleOutput() { unthrottled_ = true; }
    // Sends QUIT through the component at once.
    void Quit();

    int Rows() const;
    const std::string& Error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    bool unthrottled_ = false;
};

}  // namespace benchlisting
