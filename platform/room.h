// Room on the volume for a file written over in place, made sure of before its first byte goes
// over the old ones, so that a full disk leaves the old file as it was.
#pragma once

#include <sys/types.h>

namespace platform::detail {

// Room for Length bytes in Fd, a file of Size bytes.
bool Reserve(int Fd, off_t Size, off_t Length);

} // namespace platform::detail
