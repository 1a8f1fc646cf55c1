// Time from a room-listing request to the last room event delivered, for a server that
// answers LIST with N channels, against the time a raw socket takes to read the same reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

#include "chatpr/ChatPrControl.h"
#include "chatpr/EventTable.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/EventLoop.h"
#include "platform/mschatpr/Dispids.h"

namespace {

namespace dispid = mschatpr::dispid;

using automation::Variant;

// One Qt event per task, as a plain adapter does.
class QtLoop final : public automation::EventLoop {
public:
    // A queued call runs in a later turn of the loop, never inside Post, even when the caller is
    // already on the application's thread.
    void Post(std::function<void()> task) override {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    }
};

// Tasks posted while earlier ones run go in the same Qt event: still after the posting call
// has returned, still one at a time, but one loop turn for a whole burst.
class BatchingQtLoop final : public automation::EventLoop {
public:
    // The flag and the queue have no lock, so Post and Drain must run on the same thread. A burst
    // of 20000 posts before the next turn queues one Qt event.
    void Post(std::function<void()> task) override {
        tasks_.push_back(std::move(task));
        if (!scheduled_) {
            scheduled_ = true;
            QMetaObject::invokeMethod(
                qApp, [this] { Drain(); }, Qt::QueuedConnection);
        }
    }

private:
    void Drain() {
        // The queue is tested again after each task, so tasks posted by a running task are handled
        // in this pass too. Each task is moved out and popped first, because running it may append
        // to the queue.
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
        // Cleared once the queue is empty; until then a Post relies on this pass instead of
        // scheduling another.
        scheduled_ = false;
    }
    std::deque<std::function<void()>> tasks_;
    bool scheduled_ = false;
};

// Globals, because the installed loop is held by pointer and has to outlive the controls that post
// to it.
QtLoop g_plainLoop;
BatchingQtLoop g_batchingLoop;

std::string ListReply(int channels) {
    std::string out;
    out.reserve(std::size_t(channels) * 64);
    for (int i = 0; i < channels; ++i) {
        // Room 57, for example, has 7 users and the modes "[+lnt 27]": 57 % 50 and 10 + 57 % 20.
        out += ":bench.server 322 _me_ #room" + std::to_string(i) + " " + std::to_string(i % 50) +
               " :[+lnt " + std::to_string(10 + i % 20) + "] topic of room " + std::to_string(i) +
               "\r\n";
    }
    out += ":bench.server 323 _me_ :End of channel list.\r\n";
    return out;
}

// A loopback server on its own thread: welcomes every client and answers LIST.
class Peer {
public:
    // The reply is built once, so its construction stays out of the timed listings. The port is
    // left at 0 for the system to choose and read back with getsockname. Listening starts before
    // the thread does, so a client may connect as soon as the constructor returns.
    explicit Peer(int channels) : reply_(ListReply(channels)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Peer() {
        // Set before the shutdown, which wakes the blocking accept; the join then waits for the
        // accepting thread.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::uint16_t port() const { return port_; }
    std::size_t replyBytes() const { return reply_.size(); }

private:
    void Serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            std::thread([this, c] { Client(c); }).detach();
        }
    }
    // Serves one connection until it closes or sends QUIT. No login is demanded before LIST, which
    // is what lets RawSeconds ask for the reply directly.
    void Client(int c) {
        std::string buf;
        char chunk[4096];
        for (;;) {
            ssize_t n = ::read(c, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            buf.append(chunk, std::size_t(n));
            std::size_t eol;
            // One read may bring several lines or part of one; an unfinished line stays in buf for
            // the next read.
            while ((eol = buf.find('\n')) != std::string::npos) {
                // The line keeps its "\r", and the PING token is cut there: in "PING abc\r" it
                // stands at 8, and 8 - 5 gives the three characters of "abc".
                std::string line = buf.substr(0, eol);
                buf.erase(0, eol + 1);
                if (line.starts_with("USER")) {
                    // InspIRCd by its version: the modes in front of the topics are read.
                    Write(c,
                          ":bench.server 001 _me_ :Welcome\r\n"
                          ":bench.server 004 _me_ bench.server InspIRCd-3 iow lntk\r\n");
                } else if (line.starts_with("LIST")) {
                    Write(c, reply_);
                } else if (line.starts_with("PING ")) {
                    // The component paces its lines by our answers.
                    std::string token = line.substr(5, line.find('\r') - 5);
                    Write(c, ":bench.server PONG bench.server :" + token + "\r\n");
                } else if (line.starts_with("QUIT")) {
                    ::close(c);
                    return;
                }
            }
        }
        ::close(c);
    }
    static void Write(int c, const std::string& s) {
        std::size_t off = 0;
        // A reply of this size can exceed the socket buffer, and write may then take only part of
        // it, so the rest is sent from the new offset.
        while (off < s.size()) {
            ssize_t n = ::write(c, s.data() + off, s.size() - off);
            if (n <= 0) {
                return;
            }
            off += std::size_t(n);
        }
    }

    std::string reply_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Seconds for a raw socket to send LIST and read the whole reply.
double RawSeconds(std::uint16_t port, std::size_t bytes) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Started after the connect, so that only the request and the reading are timed.
    auto start = std::chrono::steady_clock::now();
    const char list[] = "LIST\r\n";
    (void)::write(s, list, sizeof list - 1);
    std::size_t got = 0;
    char chunk[65536];
    // Stops at the byte count rather than at a closed connection, since the server keeps the
    // connection open after the reply. The count must therefore match the reply exactly.
    while (got < bytes) {
        ssize_t n = ::read(s, chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        got += std::size_t(n);
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(s);
    return secs;
}

// The event sink for the control. It counts the rooms as they are delivered and notes the end of
// the list, which is what the waiting loop watches.
class Counter final : public automation::Dispatch {
public:
    Variant Invoke(automation::DispId id, automation::InvokeKind, std::vector<Variant>&) override {
        if (id == chatpr::event::kChannelProperty) {
            ++rooms;
        } else if (id == chatpr::event::kListDone) {
            done = true;
        } else if (id == chatpr::event::kConnectionState) {
            ++states;
        }
        return Variant();
    }
    int rooms = 0;
    int states = 0;
    bool done = false;
};

// Runs the Qt loop on this thread, which is where the posted events are delivered. The condition
// is tested before the time limit, so a result that arrives late in the last turn still counts.
bool RunUntil(const std::function<bool()>& pred, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) {
            return false;
        }
        // Handles what is pending for up to 10 ms and returns at once when there is nothing, so no
        // sleep is added to the measured times.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Login happens once, outside the timing. Each iteration then measures a full listing through the
// component and, for comparison, the same bytes through a raw socket.
void BM_RoomListing(benchmark::State& state) {
    const int channels = int(state.range(0));
    // Done before the control exists, so that its events go through the chosen loop from the
    // start.
    automation::InstallEventLoop(
        state.range(1) ? static_cast<automation::EventLoop*>(&g_batchingLoop) : &g_plainLoop);
    Peer peer(channels);
    automation::Ref<chatpr::ChatPrControl> control(new chatpr::ChatPrControl());
    // The server's pace is not what is measured: a wide window of lines out.
    control->settings().throttle = chatpr::irc::ThrottleSettings{.lines = 1000, .bytes = 1 << 20};
    automation::Ref<Counter> counter(new Counter());
    control->Events().Advise(automation::Ref<automation::Dispatch>(counter.get()));
    automation::DispatchDriver d(automation::Ref<automation::Dispatch>(control.get()));
    d.InvokeMethod(dispid::kLogin, "127.0.0.1:" + std::to_string(peer.port()), std::string("_me_"),
                   Variant::Text("bench"), Variant(), Variant(), Variant());
    if (!RunUntil([&] {
            return control->session().state() == chatpr::client::Session::State::LoggedIn;
        })) {
        state.SkipWithError("no login");
        return;
    }
    double component = 0;
    double raw = 0;
    for (auto _ : state) {
        // Both are reset before the request; a flag left from the previous listing would end the
        // wait at once.
        counter->rooms = 0;
        counter->done = false;
        auto start = std::chrono::steady_clock::now();
        d.InvokeMethod(dispid::kListChannels, d.GetProperty(dispid::kNewItems));
        if (!RunUntil([&] { return counter->done; })) {
            state.SkipWithError("listing did not end");
            return;
        }
        double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The benchmark uses manual time, so the raw read that follows in the same iteration does
        // not count towards the result.
        state.SetIterationTime(secs);
        component += secs;
        raw += RawSeconds(peer.port(), peer.replyBytes());
        // A listing that lost rooms would look faster than it is, so a wrong count fails the run.
        if (counter->rooms != channels) {
            state.SkipWithError("rooms missing");
            return;
        }
    }
    state.counters["rooms"] = channels;
    // The sum is divided by the number of iterations: 0.03 s over 10 of them gives 3 ms.
    state.counters["raw_ms"] = benchmark::Counter(raw * 1000, benchmark::Counter::kAvgIterations);
    // A ratio of the two sums, so 0.6 s against 0.2 s gives 3; it is 0 when no raw time was
    // measured.
    state.counters["ratio_to_raw"] = raw > 0 ? component / raw : 0;
}
// Second argument: 0 one Qt event per posted event, 1 the batching loop.
BENCHMARK(BM_RoomListing)
    ->ArgsProduct({{10000, 20000}, {0, 1}})
    ->ArgNames({"rooms", "batching"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, as both loops post to qApp.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The loops post to the application object, which is destroyed when main returns, so the loop
    // is taken out first.
    automation::InstallEventLoop(nullptr);
    return 0;
}
