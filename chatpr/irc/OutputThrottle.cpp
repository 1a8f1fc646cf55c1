/*
 * Lets lines out by urgency while keeping what the server has not yet confirmed inside a window.
 * The Push methods fill separate queues, TakeReady moves what may go into its result, and Send
 * records each line in out_ once confirming_ is set. When the PONG to one of our PINGs reaches
 * Confirm, the entries up to that PING leave out_, and TakeReady must be called again to use the
 * room. The byte and PONG counts are running sums that must change together with their containers.
 */
#include "chatpr/irc/OutputThrottle.h"

#include <algorithm>
#include <utility>

#include "chatpr/irc/Serializer.h"

namespace chatpr::irc {

std::string ProbeToken(std::uint64_t n) {
    return "confab-" + std::to_string(n);
}

OutputThrottle::OutputThrottle(ThrottleSettings settings) : settings_(settings) {
    settings_.lines = std::max<std::size_t>(settings_.lines, 1);
    settings_.bytes = std::max<std::size_t>(settings_.bytes, 1);
}

void OutputThrottle::Push(std::string line, std::uint64_t number) {
    queuedBytes_ += line.size();
    if (number != 0) {
        queuedNumberedBytes_ += line.size();
        numbers_.push_back(number);
    }
    queue_.push_back({std::move(line), number});
}

void OutputThrottle::PushUrgent(std::string line) {
    queuedBytes_ += line.size();
    urgent_.push_back({std::move(line)});
}

void OutputThrottle::PushPong(std::string line) {
    // The newer answer replaces the one that waits, so the old one's bytes leave the sum first.
    queuedBytes_ -= pong_.size();
    queuedBytes_ += line.size();
    pong_ = std::move(line);
}

void OutputThrottle::PushLater(std::string line) {
    queuedBytes_ += line.size();
    later_.push_back(std::move(line));
}

void OutputThrottle::PushProbe() {
    Queued ping = Probe();
    queuedBytes_ += ping.line.size();
    urgent_.push_back(std::move(ping));
}

OutputThrottle::Queued OutputThrottle::Probe() {
    ++probeCount_;
    if (confirming_) {
        probes_.push_back(probeCount_);
    }
    // Before the welcome the id is 0, so the PING goes out without being waited for.
    return {Serializer::Ping(ProbeToken(probeCount_)).bytes(), confirming_ ? probeCount_ : 0};
}

void OutputThrottle::StartConfirming() {
    confirming_ = true;
    // Whatever went before the welcome the server has handled: it answered the last of it.
    out_.clear();
    outBytes_ = 0;
    pongsOut_ = 0;
    probes_.clear();
}

bool OutputThrottle::Confirm(const std::vector<std::string>& pongParams) {
    if (probes_.empty()) {
        return false;
    }
    std::uint64_t answered = probes_.front();
    for (std::uint64_t id : probes_) {
        if (std::find(pongParams.begin(), pongParams.end(), ProbeToken(id)) != pongParams.end()) {
            answered = id;
            break;
        }
    }
    // Ids rise, and an answer to a later PING covers the earlier ones: with 3 and 4 open, a PONG
    // for 4 closes both.
    while (!probes_.empty() && probes_.front() <= answered) {
        probes_.pop_front();
    }
    while (!out_.empty()) {
        Out done = out_.front();
        out_.pop_front();
        outBytes_ -= done.bytes;
        pongsOut_ -= done.pong ? 1 : 0;
        if (done.probe == answered) {
            break;
        }
    }
    return true;
}

bool OutputThrottle::Fits(std::size_t bytes, bool leaveRoom) const {
    // With nothing out, a line may go whatever its size; one longer than settings_.bytes would
    // otherwise wait forever.
    if (!confirming_ || out_.empty()) {
        return true;
    }
    // The line, the PING that will ask about it unless one is out already, and when asked
    // for, room for one more line, a longest one at that.
    const std::size_t lines = 1 + (probes_.empty() ? 1 : 0) + (leaveRoom ? 1 : 0);
    const std::size_t room = leaveRoom ? kMaxOutLineBytes : 0;
    // From an empty window of six lines, short queued lines stop at five, since 5 + 2 > 6, and the
    // PING takes the sixth place. Lines of later_ stop at four, since 4 + 3 > 6.
    return out_.size() + lines <= settings_.lines && outBytes_ + bytes + room <= settings_.bytes;
}

void OutputThrottle::Send(std::vector<std::string>& out, std::string line, Out entry) {
    // Each line handed in must already be counted in queuedBytes_, or the unsigned sum wraps; a
    // PING made in TakeReady is therefore added first.
    queuedBytes_ -= line.size();
    if (confirming_) {
        entry.bytes = line.size();
        outBytes_ += entry.bytes;
        pongsOut_ += entry.pong ? 1 : 0;
        out_.push_back(entry);
    }
    out.push_back(std::move(line));
}

std::vector<std::string> OutputThrottle::TakeReady() {
    std::vector<std::string> out;
    while (!urgent_.empty()) {
        Queued u = std::move(urgent_.front());
        urgent_.pop_front();
        Send(out, std::move(u.line), {.probe = u.number});
    }
    // The user's lines and the answer to the server's PING, taking turns when both may go.
    while (true) {
        // With no PONG out, this one goes even if the window is full; the next needs room until
        // the first is confirmed.
        const bool pongMay = !pong_.empty() && (pongsOut_ == 0 || Fits(pong_.size(), false));
        const bool lineMay = !queue_.empty() && Fits(queue_.front().line.size(), false);
        if (!pongMay && !lineMay) {
            break;
        }
        if (pongMay && (!lineMay || !pongWent_)) {
            std::string line = std::move(pong_);
            pong_.clear();
            pongWent_ = true;
            Send(out, std::move(line), {.pong = true});
            continue;
        }
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        if (q.number != 0) {
            queuedNumberedBytes_ -= q.line.size();
            numbers_.pop_front();
        }
        pongWent_ = false;
        Send(out, std::move(q.line), {.number = q.number});
    }
    while (queue_.empty() && pong_.empty() && !later_.empty() &&
           Fits(later_.front().size(), settings_.lines > 1)) {
        std::string line = std::move(later_.front());
        later_.pop_front();
        Send(out, std::move(line), {});
    }
    // Lines out that nobody asks about yet, or lines that wait for room: one PING asks.
    const bool waiting = !queue_.empty() || !pong_.empty() || !later_.empty();
    // If only PONGs are out and nothing waits, no PING is sent, so answering the server on an idle
    // connection does not set off a PING of ours.
    if (confirming_ && probes_.empty() && (out_.size() > pongsOut_ || waiting)) {
        Queued ping = Probe();
        queuedBytes_ += ping.line.size();
        Send(out, std::move(ping.line), {.probe = ping.number});
    }
    return out;
}

std::uint64_t OutputThrottle::firstUnconfirmed() const {
    // Lines in out_ left the queue before those still in it, and numbers rise, so the first one
    // found is the lowest.
    for (const Out& o : out_) {
        if (o.number != 0) {
            return o.number;
        }
    }
    return firstQueued();
}

void OutputThrottle::Reset() {
    urgent_.clear();
    queue_.clear();
    numbers_.clear();
    later_.clear();
    pong_.clear();
    pongWent_ = false;
    out_.clear();
    outBytes_ = 0;
    pongsOut_ = 0;
    probes_.clear();
    queuedBytes_ = 0;
    queuedNumberedBytes_ = 0;
}

}  // namespace chatpr::irc
