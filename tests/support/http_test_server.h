#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace mqtest {

// A small HTTP/1.1 server on 127.0.0.1 for the tests of the remote settings: it answers each
// path with the response set for it (404 for others), one connection at a time, and counts the
// requests. A held response keeps the connection open, answering nothing, until release() or the
// server's end; every wait is bounded, and the destructor stops the server.
class HttpTestServer {
  public:
    struct Response {
        int status = 200;
        std::string body;
        std::string headers;    // extra header lines, each ending in "\r\n"
        bool hold = false;      // keep the connection open with no answer
        bool noLength = false;  // no Content-Length: the body ends when the connection closes
        bool answerOnRelease = false;  // held, then answered at release() (not just closed)
    };

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void respond(const std::string& path, Response response);
    void respond(const std::string& path, int status, std::string body,
                 std::string headers = std::string()) {
        Response r;
        r.status = status;
        r.body = std::move(body);
        r.headers = std::move(headers);
        respond(path, std::move(r));
    }
    // The path's connections are held open with no answer.
    void hold(const std::string& path) {
        Response r;
        r.hold = true;
        respond(path, std::move(r));
    }
    std::string url(const std::string& path) const;
    int requests() const { return requests_; }
    // Lets a held connection go (closed with no answer, or answered with answerOnRelease).
    void release();
    // Waits (at most 10 s) until `count` requests have come; false if they have not.
    bool waitForRequests(int count);
    // Waits (at most 10 s) until the client of a held connection closes it; false if it has not.
    bool waitForClientToLeave();

    // An address on 127.0.0.1 where nothing listens (the connection is refused).
    static std::string refusingUrl();

  private:
    void serve();
    void handle(int fd);

    int listenFd_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool clientLeft_ = false;
    std::map<std::string, Response> responses_;
    std::thread thread_;
};

}  // namespace mqtest
