// A volume of a test's own, made in an image file beside the folder it is mounted on: btrfs (with
// data and metadata apart, as a home is made, or mixed, as small volumes are), or exFAT or NTFS
// through their FUSE drivers, mounted for one owner and group with a umask as a shared stick is.
// Only root can make one; where something it needs is missing, Failure() says what, for the test to
// skip. Whatever the test did, the volume is unmounted and its loop device let go when the object
// goes.
#pragma once

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testutil {

// Writes Filler until the volume it is on takes no more.
inline void TakeEveryBlock(const std::filesystem::path &Filler) {
    const int Fd = ::open(Filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string Block(4096, 'f');
    while (Fd >= 0 && ::write(Fd, Block.data(), Block.size()) > 0) {
    }
    if (Fd >= 0)
        ::close(Fd);
}

enum class VolumeKind { Btrfs, MixedBtrfs, ExFat, Ntfs };

// Whom every file is shown as belonging to, with which mode, on a volume that keeps no owners.
struct VolumeOwner {
    uid_t Uid = 0;
    gid_t Gid = 0;
    mode_t Umask = 022;
};

class Volume {
public:
    Volume(VolumeKind Kind, const std::filesystem::path &Folder, size_t MiB,
           const VolumeOwner &Owner = {})
        : FFolder(Folder) {
        FFailure = Make(Kind, MiB, Owner);
    }
    ~Volume() {
        if (FMounted && ::umount2(FFolder.c_str(), 0) != 0)
            ::umount2(FFolder.c_str(), MNT_DETACH);
        if (!FLoop.empty())
            Detach();
    }
    Volume(const Volume &) = delete;
    Volume &operator=(const Volume &) = delete;

    // Empty when mounted; else why not.
    const std::string &Failure() const { return FFailure; }

    // Takes every block left.
    void FillUp(const std::filesystem::path &Filler) const {
        TakeEveryBlock(Filler);
        Commit();
    }

    // Everything written and removed so far is on the volume, and the room of what was removed
    // is free again: a copy-on-write volume gives it back only once its transaction is done.
    void Commit() const {
        const int Fd = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0) {
            ::syncfs(Fd);
            ::close(Fd);
        }
    }

private:
    std::filesystem::path FFolder;
    std::string FFailure, FLoop;
    bool FMounted = false;

    static std::string Quoted(const std::string &Path) { return "'" + Path + "'"; }

    static bool Run(const std::string &Command) {
        return std::system((Command + " >/dev/null 2>&1").c_str()) == 0;
    }

    static bool Installed(const std::string &Tool) {
        std::istringstream Path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/sbin:/usr/bin");
        for (std::string Folder; std::getline(Path, Folder, ':');)
            if (::access((Folder + "/" + Tool).c_str(), X_OK) == 0)
                return true;
        return false;
    }

    static std::string MountOptions(const VolumeOwner &Owner) {
        std::ostringstream Options;
        Options << "uid=" << Owner.Uid << ",gid=" << Owner.Gid << ",umask=" << std::oct
                << std::showbase << Owner.Umask;
        return Options.str();
    }

    // The command that makes the file system, and the FUSE driver that mounts it, if any.
    static std::string Maker(VolumeKind Kind) {
        return Kind == VolumeKind::Btrfs        ? "mkfs.btrfs -q"
               : Kind == VolumeKind::MixedBtrfs ? "mkfs.btrfs -q --mixed"
               : Kind == VolumeKind::ExFat      ? "mkfs.exfat"
                                                : "mkfs.ntfs -F -Q";
    }
    static std::string Driver(VolumeKind Kind) {
        return Kind == VolumeKind::ExFat  ? "mount.exfat-fuse"
               : Kind == VolumeKind::Ntfs ? "ntfs-3g"
                                          : "";
    }

    static std::string Missing(VolumeKind Kind) {
        if (::geteuid() != 0)
            return "only root can mount a volume";
        const std::string Tool = Maker(Kind).substr(0, Maker(Kind).find(' '));
        for (const std::string &Needed : {Tool, std::string("losetup"), Driver(Kind)})
            if (!Needed.empty() && !Installed(Needed))
                return Needed + " is not installed";
        if (!Driver(Kind).empty() && ::access("/dev/fuse", R_OK | W_OK) != 0)
            return std::string("FUSE is not available here (") + std::strerror(errno) + ")";
        return "";
    }

    std::string Make(VolumeKind Kind, size_t MiB, const VolumeOwner &Owner) {
        if (std::string Why = Missing(Kind); !Why.empty())
            return Why;
        std::filesystem::create_directories(FFolder);
        const std::string Image = FFolder.string() + ".img";
        std::ofstream(Image, std::ios::binary).close();
        std::filesystem::resize_file(Image, MiB << 20);
        if (!Run(Maker(Kind) + " " + Quoted(Image)))
            return Maker(Kind) + " failed";
        if (!Attach(Image))
            return "no loop device can be had here";
        if (!Mount(Kind, Owner))
            return "the volume cannot be mounted here";
        return Mounted() ? "" : "the mount did not show on the folder";
    }

    bool Attach(const std::string &Image) {
        FILE *Out = ::popen(("losetup -f --show " + Quoted(Image) + " 2>/dev/null").c_str(), "r");
        char Device[256] = {};
        const bool Read = Out && std::fgets(Device, sizeof Device, Out) != nullptr;
        if (Out)
            ::pclose(Out);
        FLoop = Read ? std::string(Device, ::strcspn(Device, "\n")) : "";
        return !FLoop.empty();
    }

    // A device still open, by a FUSE driver on its way out, is let go when it is closed.
    void Detach() const {
        const int Fd = ::open(FLoop.c_str(), O_RDONLY | O_CLOEXEC);
        if (Fd >= 0) {
            ::ioctl(Fd, LOOP_CLR_FD, 0);
            ::close(Fd);
        }
    }

    bool Mount(VolumeKind Kind, const VolumeOwner &Owner) {
        if (Driver(Kind).empty())
            FMounted = ::mount(FLoop.c_str(), FFolder.c_str(), "btrfs", 0, nullptr) == 0;
        else
            FMounted = Run(Driver(Kind) + " -o " + MountOptions(Owner) + ",allow_other " +
                           Quoted(FLoop) + " " + Quoted(FFolder.string()));
        return FMounted;
    }

    bool Mounted() const {
        struct stat Folder {};
        struct stat Parent {};
        return ::stat(FFolder.c_str(), &Folder) == 0 &&
               ::stat(FFolder.parent_path().c_str(), &Parent) == 0 &&
               Folder.st_dev != Parent.st_dev;
    }
};

} // namespace testutil
