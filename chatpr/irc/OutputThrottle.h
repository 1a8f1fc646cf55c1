// Paces outgoing lines by what the server has read, so that its flood protection never
// disconnects us and we still go as fast as it lets us.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace chatpr::irc {

// At most `lines` lines and `bytes` bytes are out before the server has confirmed them: it
// answers a PING of ours only once it has handled every line before it, and it holds back
// the lines of a client it slows down (fake lag: InspIRCd, ngIRCd, ircd-hybrid), so the pace
// is the server's own. What it holds unread never passes the window: 2048 bytes stay inside
// the smallest receive queue of the common servers (ircd-hybrid's 2560), six lines inside
// their line counts (InspIRCd's threshold of 10, charybdis's 20).
struct ThrottleSettings {
    std::size_t lines = 6;
    std::size_t bytes = 2048;
};

class OutputThrottle {
public:
    explicit OutputThrottle(ThrottleSettings settings = {});

    // Queues a line behind the others. A number (from 1, rising) marks a line of the user's
    // text, so that what was never confirmed can be told (firstUnconfirmed()).
    void Push(std::string line, std::uint64_t number = 0);
    // A line that must go at once (registration, a QUIT): it passes the queue and the window,
    // and still counts in the window, as the server counts it.
    void PushUrgent(std::string line);
    // The answer to a server's PING: at most one waits, the newest. It goes at once unless an
    // earlier answer is still unconfirmed; then it takes turns with the queue, so a flood of
    // PINGs never holds the user's lines back by more than a line.
    void PushPong(std::string line);
    // A line of the component's own (a listing's query) that goes only when nothing else
    // waits, and leaves room in the window for the user's next line.
    void PushLater(std::string line);
    // A PING of ours at once, whatever waits; its answer confirms everything before it.
    void PushProbe();

    // Until the server has welcomed us it may not answer a PING: lines go as they come and
    // nothing is counted. From the welcome on, the window holds.
    void StartConfirming();
    // A PONG's parameters. True when it answered one of our PINGs: what went before that
    // PING is confirmed, and more may go. A PONG whose token we do not know answers the
    // oldest PING, as servers answer in order.
    bool Confirm(const std::vector<std::string>& pongParams);

    // The lines that may be written now, in order, taken out of the queue; a PING of ours
    // at their end when lines are out and none asks for them yet.
    std::vector<std::string> TakeReady();

    // True while a PING of ours waits for its answer.
    bool probeOutstanding() const { return !probes_.empty(); }
    std::size_t queuedLines() const {
        return queue_.size() + urgent_.size() + later_.size() + (pong_.empty() ? 0 : 1);
    }
    std::size_t queuedBytes() const { return queuedBytes_; }
    // Bytes of the numbered lines that wait to go.
    std::size_t queuedNumberedBytes() const { return queuedNumberedBytes_; }
    // The lowest number that is queued or out without confirmation; 0 when there is none.
    std::uint64_t firstUnconfirmed() const;
    // The lowest number that is queued; 0 when there is none.
    std::uint64_t firstQueued() const { return numbers_.empty() ? 0 : numbers_.front(); }
    // Forgets every line, queued and out (a new connection, or the end of one).
    void Reset();

private:
    struct Queued {
        std::string line;
        std::uint64_t number = 0;  // a numbered line's; a PING of ours: its id
    };
    struct Out {
        std::size_t bytes = 0;
        std::uint64_t number = 0;
        std::uint64_t probe = 0;  // the id of a PING of ours
        bool pong = false;
    };
    bool Fits(std::size_t bytes, bool leaveRoom) const;
    void Send(std::vector<std::string>& out, std::string line, Out entry);
    // A new PING of ours, and its id.
    Queued Probe();

    ThrottleSettings settings_;
    bool confirming_ = false;
    std::deque<Queued> urgent_;
    std::deque<Queued> queue_;
    std::deque<std::uint64_t> numbers_;  // of the numbered lines in queue_, in order
    std::deque<std::string> later_;
    std::string pong_;
    bool pongWent_ = false;  // the last line paced out was a PONG
    std::deque<Out> out_;    // written and not yet confirmed, in order
    std::size_t outBytes_ = 0;
    std::size_t pongsOut_ = 0;
    std::deque<std::uint64_t> probes_;  // ids of the PINGs that wait for an answer
    std::uint64_t probeCount_ = 0;
    std::size_t queuedBytes_ = 0;
    std::size_t queuedNumberedBytes_ = 0;
};

// The token of our PING number n.
std::string ProbeToken(std::uint64_t n);

}  // namespace chatpr::irc
