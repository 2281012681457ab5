// A guard for tests that load from a pipe: a load that waits for a writer would hang the test.
// Relies on POSIX pipes and the standard threads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Opens the writing end of the pipe at the path if the test is still under way after a while: a
// load waiting for a writer then reads nothing and fails with a wrong reason instead of hanging.
// Anything else at the path is left alone.
class TPipeWatch {
public:
    explicit TPipeWatch(const std::string& path) : thread_([this, path] { Watch(path); }) {}
    ~TPipeWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    TPipeWatch(const TPipeWatch&) = delete;
    TPipeWatch& operator=(const TPipeWatch&) = delete;

private:
    void Watch(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
        // Without waiting: with no reader there, the open fails and nothing happens.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};
