#include "platform/descriptor.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform::detail {

namespace {

bool ReadToEnd(int Fd, size_t Expected, Bytes &Text) {
    Text.resize(Expected + 1);
    size_t Size = 0;
    for (;;) {
        if (Size == Text.size())
            Text.resize(Text.size() * 2);
        const ssize_t Got = ::read(Fd, Text.data() + Size, Text.size() - Size);
        if (Got == 0)
            break;
        if (Got < 0 && errno != EINTR)
            return false;
        if (Got > 0)
            Size += static_cast<size_t>(Got);
    }
    Text.resize(Size);
    return true;
}

} // namespace

bool ReadAll(int Fd, size_t Expected, Bytes &Text) {
    const bool Locked = ::flock(Fd, LOCK_SH) == 0;
    const bool Done = ReadToEnd(Fd, Expected, Text);
    if (Locked)
        ::flock(Fd, LOCK_UN);
    return Done;
}

bool WriteAll(int Fd, std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t Put = ::write(Fd, Text.data(), Text.size());
        if (Put < 0 && errno != EINTR)
            return false;
        if (Put > 0)
            Text.remove_prefix(static_cast<size_t>(Put));
    }
    return true;
}

} // namespace platform::detail
