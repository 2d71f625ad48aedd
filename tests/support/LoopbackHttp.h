/*
 * Serves loopback connections one at a time on a background thread that runs from construction to
 * destruction. A request is read only up to its blank line and never interpreted, so the method
 * and path make no difference to the reply. The two threads share an atomic stop flag and an
 * atomic counter; the list of held sockets has no lock and belongs to the serving thread until it
 * is joined.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the web-request tests: answers every GET with a fixed
// status, or accepts and never answers. Nothing here leaves the machine.
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kh::test {

class LoopbackHttp {
public:
    // status 0: accept connections and never answer.
    explicit LoopbackHttp(int status) : status_(status) {
        // The socket is bound and listening before the thread starts, so a client may connect as
        // soon as the constructor returns.
        listen_ = Bound(port_);
        ::listen(listen_, 16);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttp() {
        // The join must come before the closes, since the serving thread uses both the held
        // sockets and the listening one.
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listen_);
    }
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/generate_204"; }
    int port() const { return port_; }
    // Counts accepted connections, even those that never send a complete request.
    int requests() const { return requests_; }

    // A loopback port that nothing listens on.
    static std::string ClosedUrl() {
        int port = 0;
        int fd = Bound(port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }

private:
    static int Bound(int& port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname then reads back.
        a.sin_port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("cannot bind a loopback port");
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        return fd;
    }

    void Serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms timeout lets an idle loop notice the stop flag.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            ++requests_;
            if (status_ == 0) {
                // Keeping the socket open leaves the client waiting; closing it would end the
                // request early.
                held_.push_back(c);
                continue;
            }
            std::string in;
            char buf[1024];
            // The search covers all bytes so far, because the blank line may be split between
            // reads. A second of silence, a close or an error ends the wait, and the reply is
            // still attempted.
            while (in.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                in.append(buf, static_cast<std::size_t>(n));
            }
            const std::string out = "HTTP/1.1 " + std::to_string(status_) + " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(c, out.data(), out.size());
            ::close(c);
        }
    }

    int status_;
    int port_ = 0;
    int listen_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace kh::test
