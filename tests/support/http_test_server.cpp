/*
 * Serves canned HTTP answers on a loopback port from one background thread, which takes
 * connections one after another. The test thread puts answers into a map under the mutex; the
 * serving thread copies out the one for the requested path, and reports requests and departed
 * clients through the condition variable. A pipe wakes the serving thread out of poll, both to
 * release a held connection and to stop. An answer has to be set before the client asks for it,
 * since a path with no entry gets 404.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace mqtest {
namespace {

// No wait in this server lasts longer than this, whatever a test forgets.
constexpr int kLongestWaitMs = 10000;

int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("test server: no socket");
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so test processes side by side do not collide;
    // getsockname below reads back which one it was.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL makes
        // writing to a closed connection return an error instead of raising SIGPIPE, which would
        // end the test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

HttpTestServer::HttpTestServer() {
    listenFd_ = listenOnLoopback(port_);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("test server: no pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    // Started last, because serve() uses the socket and the pipe at once.
    thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
    // Set before the wake byte is written, so the woken thread finds it. The descriptors are
    // closed after the join, when nothing polls them any more.
    stopping_ = true;
    release();
    thread_.join();
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void HttpTestServer::respond(const std::string& path, Response response) {
    std::lock_guard<std::mutex> lock(mutex_);
    responses_[path] = std::move(response);
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::release() {
    char c = 1;
    // The byte goes to whichever poll is waiting. Between connections serve() drains it and
    // nothing is released later, so wait for the request with waitForRequests() before releasing
    // it.
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &c, 1);
}

bool HttpTestServer::waitForRequests(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kLongestWaitMs),
                             [&] { return requests_ >= count; });
}

bool HttpTestServer::waitForClientToLeave() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The flag stays set once a held client has left, so later calls on this server return true at
    // once.
    return changed_.wait_for(lock, std::chrono::milliseconds(kLongestWaitMs),
                             [&] { return clientLeft_; });
}

std::string HttpTestServer::refusingUrl() {
    // A port bound for the rest of the process but never listened on: connections to it are
    // refused, and no other process (a test running beside this one) can take it meanwhile, as
    // it could a port closed again at once.
    static int held = -1;
    static int port = 0;
    // Bound on the first call, and later calls give the same port. After a failure held is -1, so
    // the next call tries again.
    if (held < 0) {
        held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (held < 0) throw std::runtime_error("test server: no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(held);
            held = -1;
            throw std::runtime_error("test server: cannot bind on 127.0.0.1");
        }
        port = ntohs(address.sin_port);
    }
    return "http://127.0.0.1:" + std::to_string(port) + "/settings.json";
}

void HttpTestServer::serve() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        // A timeout or an interrupted wait just goes round again to look at stopping_.
        if (::poll(fds, 2, kLongestWaitMs) <= 0) continue;
        // The pipe is checked before the listening socket, so a stop comes ahead of a client that
        // is waiting to connect.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            [[maybe_unused]] ssize_t n = ::read(wakeRead_, drain, sizeof drain);
            continue;
        }
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void HttpTestServer::handle(int fd) {
    // The request line and headers, up to a blank line (bounded in size and time).
    std::string request;
    // Headers may arrive in several pieces, so they are gathered until the blank line. A client
    // that closes or stays silent before then is dropped and not counted in requests_.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd in = {fd, POLLIN, 0};
        if (::poll(&in, 1, kLongestWaitMs) <= 0) return;
        char buffer[2048];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, std::size_t(n));
    }
    {
        // The counter is atomic, but the lock is still needed: without it a waiter could check the
        // count, miss this change and its notify, and then sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        ++requests_;
    }
    changed_.notify_all();
    std::string path;
    // The path lies between the first two spaces: "GET /settings.json HTTP/1.1" gives
    // "/settings.json". A query string stays part of it and must be in the key given to respond().
    if (auto space = request.find(' '); space != std::string::npos) {
        auto end = request.find(' ', space + 1);
        path = request.substr(space + 1,
                              end == std::string::npos ? std::string::npos : end - space - 1);
    }
    Response response;
    {
        // Copied under the lock, so a test may replace the answer while this one is held or being
        // sent.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = responses_.find(path);
        if (it != responses_.end())
            response = it->second;
        else
            response.status = 404;
    }
    if (response.hold || response.answerOnRelease) {
        // Answer nothing until released, the server stops, or the client goes.
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, POLLIN, 0}};
        ::poll(fds, 2, kLongestWaitMs);
        // If both are ready, the release wins and the client is not marked as gone. A closed
        // connection shows up as readable, which is why POLLIN on the client's side counts as
        // leaving.
        bool released = fds[0].revents & POLLIN;
        if (released) {
            char drain[64];
            [[maybe_unused]] ssize_t n = ::read(wakeRead_, drain, sizeof drain);
        } else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::lock_guard<std::mutex> lock(mutex_);
            clientLeft_ = true;
        }
        changed_.notify_all();
        // Returning without sending makes serve() close the connection with no answer.
        if (!released || !response.answerOnRelease || stopping_) return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       reason(response.status) + "\r\nContent-Type: application/json\r\n" +
                       "Connection: close\r\n" + response.headers;
    // Without a length the client knows the body has ended when serve() closes the connection,
    // right after this returns.
    if (!response.noLength)
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    sendAll(fd, head + "\r\n" + response.body);
}

}  // namespace mqtest
