// Counts the whole-file replacements of one file as the kernel reports them: each replacement
// ends in a rename onto the file's name.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testutil {

class TReplacementCounter {
public:
    explicit TReplacementCounter(const std::filesystem::path &File)
        : FName(File.filename().string()), FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The kernel merges an event into an identical one still unread: the move from each
        // temporary file's own name keeps the moves onto the file apart.
        ::inotify_add_watch(FFd, File.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~TReplacementCounter() { ::close(FFd); }
    TReplacementCounter(const TReplacementCounter &) = delete;
    TReplacementCounter &operator=(const TReplacementCounter &) = delete;

    // Replacements since the last call; the kernel queues the events at the rename itself.
    int Take() {
        int Count = 0;
        alignas(inotify_event) char Buffer[4096];
        for (ssize_t Got; (Got = ::read(FFd, Buffer, sizeof Buffer)) > 0;)
            for (ssize_t At = 0; At < Got;) {
                const auto *Event = reinterpret_cast<const inotify_event *>(Buffer + At);
                const bool Onto = (Event->mask & IN_MOVED_TO) != 0 && Event->len > 0;
                Count += Onto && FName == Event->name ? 1 : 0;
                At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
            }
        return Count;
    }

private:
    std::string FName;
    int FFd;
};

} // namespace testutil
