/*
 * Answers DNS queries on a loopback address with "no such name", so that a server under test gets
 * its refusal at once. start() binds port 53 on a random address and runs serve() in a thread,
 * which handles one datagram after another. stop() wakes that thread through a pipe, joins it and
 * then closes the descriptors.
 */
#include "tests/support/RefusingResolver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

namespace confab::test {

RefusingResolver::~RefusingResolver() {
    stop();
}

bool RefusingResolver::start() {
    if (running()) {
        return true;
    }
    std::random_device rd;
    for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
        // 127.200.x.y: a loopback address no other test server uses.
        std::uint32_t low = rd() & 0xFFFF;
        // Random low bits of 0x0102 give 127.200.1.2. Zero is replaced by 1, which gives
        // 127.200.0.1.
        std::uint32_t ip = (127u << 24) | (200u << 16) | (low == 0 ? 1 : low);
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(53);
        addr.sin_addr.s_addr = htonl(ip);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            // Port 53 is refused to this process whatever the address, so more attempts are
            // pointless. Other errors, such as an address in use, lead to a new random one.
            if (errno == EACCES || errno == EPERM) {
                return false;
            }
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        address_ = text;
        fd_ = fd;
    }
    // Both descriptors must exist before the thread starts, since serve() polls them from its
    // first step. stop() also clears up a start that got only halfway.
    if (fd_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        stop();
        return false;
    }
    thread_ = std::thread([this] { serve(); });
    return true;
}

// The thread has to be joined before the descriptors are closed, or it could poll a number that
// already belongs to another file.
void RefusingResolver::stop() {
    if (thread_.joinable()) {
        char b = 1;
        (void)::write(wake_[1], &b, 1);
        thread_.join();
    }
    for (int* fd : {&fd_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void RefusingResolver::serve() {
    for (;;) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // There is no timeout, so without the byte from stop() the thread would sleep until the
        // next query.
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (p[1].revents != 0) {
            return;
        }
        std::uint8_t q[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd_, q, sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // A DNS header has 12 bytes. This also skips failed reads, where n is -1.
        if (n < 12) {
            continue;
        }
        // The header and the question as asked; answer, authority and additional counts 0.
        std::size_t end = 12;
        // The question is copied only if there is exactly one; otherwise the reply is the bare
        // header.
        bool question = q[4] == 0 && q[5] == 1;
        if (question) {
            while (end < std::size_t(n) && q[end] != 0) {
                // Each label is a length byte and that many characters. For "a.bc" end goes from
                // 12 to 14 to 17, where the zero byte stands, and the 5 added below make 22. A
                // name that runs past the datagram fails the length check.
                end += q[end] + 1u;
            }
            end += 5;  // the root label, type and class
            question = end <= std::size_t(n);
        }
        // The first two bytes, the query's id, are copied unchanged, because the asker matches the
        // reply by them.
        std::vector<std::uint8_t> a(q, q + (question ? end : 12));
        a[2] = std::uint8_t(0x80 | (q[2] & 0x79));  // a response, same opcode and RD
        a[3] = 0x83;                                // recursion available, no such name
        a[4] = 0;
        a[5] = question ? 1 : 0;
        for (int i = 6; i < 12; ++i) {
            a[i] = 0;
        }
        ::sendto(fd_, a.data(), a.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        // Counts each query that got this far, whatever sendto returned; datagrams that are too
        // short are left out.
        ++answered_;
    }
}

}  // namespace confab::test
