#include "headless/try_pool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "headless/autoplay.h"

namespace {

// One player process: the pipe it reads task numbers from, the pipe it writes result lines to,
// the task it plays now (-1: idle) and what it has written of its line so far.
struct Worker {
    pid_t pid = -1;
    int requests = -1;
    int results = -1;
    long task = -1;
    std::string pending;
};

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The player process: plays the tasks it is sent, one line each, until its pipe closes.
[[noreturn]] void serve(int requests, int results, const std::vector<AutoplayTask>& tasks,
                        const std::optional<std::pair<int, int>>& frame) {
    std::uint32_t task = 0;
    while (readAll(requests, &task, sizeof task)) {
        if (task >= tasks.size()) break;
        const AutoplayTask& t = tasks[task];
        const std::string line = autoplayLine(playLevelAutomatically(
                                     t.file, t.seed, t.frame ? t.frame : frame, t.player)) +
                                 "\n";
        if (!writeAll(results, line.data(), line.size())) break;
    }
    _exit(0);
}

void closeWorker(Worker& w) {
    if (w.requests >= 0) close(w.requests);
    if (w.results >= 0) close(w.results);
    w.requests = w.results = -1;
}

// Starts a player process; false (with `error`) when no pipe or process could be had.
bool start(Worker& w, std::vector<Worker>& all, const std::vector<AutoplayTask>& tasks,
           const std::optional<std::pair<int, int>>& frame, std::string* error) {
    int down[2], up[2];
    if (pipe(down) != 0) {
        *error = std::string("no pipe for the player's process: ") + std::strerror(errno);
        return false;
    }
    if (pipe(up) != 0) {
        *error = std::string("no pipe for the player's process: ") + std::strerror(errno);
        close(down[0]);
        close(down[1]);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("the player's process could not start: ") + std::strerror(errno);
        for (int fd : {down[0], down[1], up[0], up[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // The other processes' pipes are theirs: held open here, they would never see the end.
        for (Worker& other : all) closeWorker(other);
        close(down[1]);
        close(up[0]);
        serve(down[0], up[1], tasks, frame);
    }
    close(down[0]);
    close(up[1]);
    w.pid = pid;
    w.requests = down[1];
    w.results = up[0];
    w.task = -1;
    w.pending.clear();
    return true;
}

// A process that ended (or broke its pipe) mid-try: reaped, and what became of it as text.
std::string reap(Worker& w) {
    closeWorker(w);
    int status = 0;
    std::string why = "the player's process ended without a result";
    if (w.pid > 0 && waitpid(w.pid, &status, 0) == w.pid && WIFSIGNALED(status))
        why = "the player's process was stopped by signal " + std::to_string(WTERMSIG(status));
    w.pid = -1;
    return why;
}

}  // namespace

// Long on purpose: the pool (start the processes, hand out tries, read their lines, start a
// dead process again, keep the results in task order) reads best as one loop.
std::vector<AutoplayResult> playTries(
    const std::vector<AutoplayTask>& tasks, int jobs,
    const std::optional<std::pair<int, int>>& frame,
    const std::function<void(std::size_t, const AutoplayResult&)>& inOrder,
    const std::function<void(std::size_t)>& progress) {
    std::vector<AutoplayResult> results(tasks.size());
    std::vector<bool> done(tasks.size(), false);
    std::size_t next = 0, reported = 0, finished = 0;
    auto settle = [&](std::size_t task, AutoplayResult r) {
        results[task] = std::move(r);
        done[task] = true;
        ++finished;
        if (progress) progress(finished);
    };
    auto fail = [&](std::size_t task, const std::string& error) {
        AutoplayResult r;
        r.file = tasks[task].file;
        r.seed = tasks[task].seed;
        r.player = tasks[task].player.name();
        r.outcome = "error";
        r.error = error;
        settle(task, std::move(r));
    };
    // A process gone while the pool writes to it must not take the pool with it.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);

    if (jobs < 1) jobs = 1;
    if (static_cast<std::size_t>(jobs) > tasks.size()) jobs = static_cast<int>(tasks.size());
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    std::vector<pollfd> polls;
    while (reported < tasks.size()) {
        // Every idle process gets the next try; a process that is gone is started again.
        for (Worker& w : workers) {
            if (next >= tasks.size()) break;
            if (w.task >= 0) continue;
            std::string error;
            if (w.pid < 0 && !start(w, workers, tasks, frame, &error)) {
                fail(next++, error);
                continue;
            }
            const auto task = static_cast<std::uint32_t>(next);
            if (!writeAll(w.requests, &task, sizeof task)) {
                reap(w);
                continue;  // started again on the next pass
            }
            w.task = static_cast<long>(next++);
        }
        polls.clear();
        for (const Worker& w : workers)
            if (w.task >= 0) polls.push_back({w.results, POLLIN, 0});
        if (!polls.empty()) {
            if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
                for (Worker& w : workers)
                    if (w.task >= 0) {
                        fail(static_cast<std::size_t>(w.task), "the player's process was lost");
                        w.task = -1;
                        reap(w);
                    }
            }
            for (const pollfd& p : polls) {
                if (p.revents == 0) continue;
                Worker* w = nullptr;
                for (Worker& candidate : workers)
                    if (candidate.results == p.fd) w = &candidate;
                if (!w || w->task < 0) continue;
                char buffer[4096];
                const ssize_t n = read(w->results, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    const auto task = static_cast<std::size_t>(w->task);
                    w->task = -1;
                    fail(task, reap(*w));
                    continue;
                }
                w->pending.append(buffer, static_cast<std::size_t>(n));
                const std::size_t end = w->pending.find('\n');
                if (end == std::string::npos) continue;
                const auto task = static_cast<std::size_t>(w->task);
                AutoplayResult r = parseAutoplayLine(w->pending.substr(0, end), tasks[task].file,
                                                     tasks[task].seed);
                w->pending.erase(0, end + 1);
                w->task = -1;
                settle(task, std::move(r));
            }
        }
        while (reported < tasks.size() && done[reported]) {
            if (inOrder) inOrder(reported, results[reported]);
            ++reported;
        }
    }
    for (Worker& w : workers) {
        closeWorker(w);
        if (w.pid > 0) waitpid(w.pid, nullptr, 0);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    return results;
}
