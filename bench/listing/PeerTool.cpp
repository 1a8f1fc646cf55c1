// The helpers of bench/peers:
//   listing_peer_tool serve ROOMS pong|quit [PORT]  the list server; prints "port N", then
//                                                   "round SECONDS" for every round
//   listing_peer_tool raw PORT                      a raw client for one round
//   listing_peer_tool confab PORT ROOMS             Confab for one round: logs in, asks
//                                                   for the room list as a host does,
//                                                   quits once the last row is drawn
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/listing/ConfabListing.h"
#include "bench/listing/ListServer.h"

namespace {

int Serve(int rooms, benchlisting::EndMark end, int port) {
    benchlisting::ListServer server(rooms, end);
    if (!server.Start(static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("port %u\n", server.port());
    std::fflush(stdout);
    for (std::size_t seen = 0;; ++seen) {
        while (!server.WaitForRounds(seen + 1, 60000)) {
        }
        std::printf("round %.6f\n", server.Rounds()[seen]);
        std::fflush(stdout);
    }
}

int Confab(int port, int rooms) {
    benchlisting::ConfabListing confab;
    // A LIST per round: more than the component's output pace lets through at once.
    confab.UnthrottleOutput();
    if (!confab.Login("127.0.0.1:" + std::to_string(port), rooms)) {
        std::fprintf(stderr, "confab: %s\n", confab.Error().c_str());
        return 1;
    }
    double secs = confab.ListRooms(rooms);
    if (secs < 0) {
        std::fprintf(stderr, "confab: %s\n", confab.Error().c_str());
        return 1;
    }
    confab.Quit();
    std::printf("confab %.6f rows %d\n", secs, confab.Rows());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc >= 4) {
        benchlisting::EndMark end = std::strcmp(argv[3], "quit") == 0 ? benchlisting::EndMark::Quit
                                                                      : benchlisting::EndMark::Pong;
        return Serve(std::atoi(argv[2]), end, argc > 4 ? std::atoi(argv[4]) : 0);
    }
    if (mode == "raw" && argc >= 3) {
        return benchlisting::RawListClient(static_cast<std::uint16_t>(std::atoi(argv[2])), "raw")
                   ? 0
                   : 1;
    }
    if (mode == "confab" && argc >= 4) {
        return Confab(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    std::fprintf(stderr, "usage: %s serve ROOMS pong|quit [PORT] | raw PORT | confab PORT ROOMS\n",
                 argv[0]);
    return 2;
}
