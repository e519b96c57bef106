#include "platform/room.h"

#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/btrfs_tree.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

namespace {

// File systems that write every change to new blocks, so that even bytes written over old
// ones need room.
bool CopiesOnWrite(int Fd) {
    struct statfs Volume;
    constexpr long Zfs = 0x2fc12fc1, Bcachefs = 0xca451a4e;
    return ::fstatfs(Fd, &Volume) == 0 && (Volume.f_type == BTRFS_SUPER_MAGIC ||
                                           Volume.f_type == Zfs || Volume.f_type == Bcachefs);
}

// Where a btrfs volume's data and metadata share their blocks, the free blocks it shows hold
// the reserve it keeps for itself, and the records of each block copied come out of the same
// room as the data: twice the length and that reserve is what is sure to be enough.
std::optional<uintmax_t> SharedBlocksReserve(int Fd) {
    btrfs_ioctl_space_args Count{};
    if (::ioctl(Fd, BTRFS_IOC_SPACE_INFO, &Count) != 0 || Count.total_spaces == 0)
        return std::nullopt;
    const size_t Slots = Count.total_spaces;
    std::vector<uint64_t> Buffer(
        (sizeof(btrfs_ioctl_space_args) + Slots * sizeof(btrfs_ioctl_space_info)) / 8 + 1);
    auto *Args = reinterpret_cast<btrfs_ioctl_space_args *>(Buffer.data());
    Args->space_slots = Slots;
    if (::ioctl(Fd, BTRFS_IOC_SPACE_INFO, Args) != 0)
        return std::nullopt;
    constexpr uint64_t Shared = BTRFS_BLOCK_GROUP_DATA | BTRFS_BLOCK_GROUP_METADATA;
    bool Mixed = false;
    uintmax_t Reserve = 0;
    for (size_t I = 0; I < std::min<size_t>(Args->total_spaces, Slots); ++I) {
        const btrfs_ioctl_space_info &Space = Args->spaces[I];
        Mixed = Mixed || (Space.flags & Shared) == Shared;
        if (Space.flags & BTRFS_SPACE_INFO_GLOBAL_RSV)
            Reserve = Space.total_bytes;
    }
    return Mixed ? std::optional(Reserve) : std::nullopt;
}

bool FreeRoomFor(int Fd, off_t Length) {
    struct statfs Volume;
    if (::fstatfs(Fd, &Volume) != 0)
        return false;
    const auto Wanted = static_cast<uintmax_t>(Length);
    const std::optional<uintmax_t> Reserve =
        Volume.f_type == BTRFS_SUPER_MAGIC ? SharedBlocksReserve(Fd) : std::nullopt;
    const uintmax_t Needed = Reserve ? 2 * Wanted + *Reserve : Wanted;
    return static_cast<uintmax_t>(Volume.f_bavail) * static_cast<uintmax_t>(Volume.f_bsize) >=
           Needed;
}

} // namespace

// Where the file system has no fallocate, as sticks mounted through FUSE, the free blocks must
// hold what the file grows by: zeros written there to make sure of them would stay in the file
// after a kill, joined to its last line. A write that still runs short puts the old bytes back.
bool Reserve(int Fd, off_t Size, off_t Length) {
    const bool Room = !CopiesOnWrite(Fd) || FreeRoomFor(Fd, Length);
    if (Room && (Length == 0 || ::fallocate(Fd, FALLOC_FL_KEEP_SIZE, 0, Length) == 0))
        return true;
    if (Room && errno == EOPNOTSUPP && (Length <= Size || FreeRoomFor(Fd, Length - Size)))
        return true;
    if (!Room || errno == EOPNOTSUPP)
        errno = ENOSPC;
    return false;
}

} // namespace platform::detail
