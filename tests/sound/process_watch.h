#pragma once
// What the sound's tune loading does to the process, as the sound tests and the sound benchmark both
// look at it: the threads it runs, and the opens of one file (the soundfont) as inotify reports them.

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace lumare::test {

inline int process_threads() {
    int threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// Opens of `file` since the last look. Look after every step: inotify folds repeated events that
// wait unread into one.
class open_counter {
  public:
    explicit open_counter(const std::filesystem::path& file)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_OPEN) >= 0;
    }
    ~open_counter() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    open_counter(const open_counter&) = delete;
    open_counter& operator=(const open_counter&) = delete;

    bool watching() const { return watching_; }

    int opens() {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        for (ssize_t got; watching_ && (got = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
                n += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return n;
    }

  private:
    int fd_;
    bool watching_ = false;
};

}  // namespace lumare::test
