// A folder that takes no new file while the files in it stay writable, refused for real by the
// system. Permission bits do not stop root: a test run as root goes on as the ordinary user
// "nobody", who is given the test's files, and where the system does not allow that the folder
// is made immutable instead; the ordinary user gets a state folder of its own, as every user
// has, for what saves keep there. Everything is put back when the object goes.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testutil.h"

namespace testutil {

class WriteProtectedFolder {
public:
    static constexpr uid_t Nobody = 65534;

    // Tree holds Folder and every file the test uses; it is handed to the ordinary user.
    WriteProtectedFolder(const std::filesystem::path &Tree, const std::filesystem::path &Folder)
        : FFolder(Folder) {
        ::chmod(Folder.c_str(), 0555);
        if (::geteuid() == 0 && !BecomeNobody(Tree) && !MakeImmutable())
            FFailure = "neither running as user " + std::to_string(Nobody) + " (" + FWhyNot +
                       ") nor making the folder immutable (" + std::strerror(errno) +
                       ") is allowed here";
        else if (AcceptsNewFile())
            FFailure = "the folder still takes new files";
    }
    ~WriteProtectedFolder() {
        if (FImmutable)
            SetImmutable(false);
        if (FSwitched) {
            ::setresuid(0, 0, 0);
            ::setresgid(0, 0, 0);
            ::setgroups(FGroups.size(), FGroups.data());
            ::prctl(PR_SET_DUMPABLE, 1);
        }
        ::chmod(FFolder.c_str(), 0755);
    }
    WriteProtectedFolder(const WriteProtectedFolder &) = delete;
    WriteProtectedFolder &operator=(const WriteProtectedFolder &) = delete;

    // Empty when the folder refuses new files; else why the test cannot run here.
    const std::string &Failure() const { return FFailure; }
    bool AsNobody() const { return FSwitched; }

private:
    std::filesystem::path FFolder;
    std::string FFailure, FWhyNot;
    std::vector<gid_t> FGroups;
    bool FSwitched = false, FImmutable = false;
    TempDir FState;
    ScopedEnv FStateHome{"XDG_STATE_HOME", FState.Path().string()};

    // The saved ids stay root's, for the way back.
    bool BecomeNobody(const std::filesystem::path &Tree) {
        std::error_code Error;
        ::lchown(Tree.c_str(), Nobody, Nobody);
        ::lchown(FState.Path().c_str(), Nobody, Nobody);
        for (const auto &Entry : std::filesystem::recursive_directory_iterator(Tree, Error))
            ::lchown(Entry.path().c_str(), Nobody, Nobody);
        FGroups.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        FGroups.resize(static_cast<size_t>(
            std::max(::getgroups(static_cast<int>(FGroups.size()), FGroups.data()), 0)));
        if (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, 0) != 0 ||
            ::setresuid(Nobody, Nobody, 0) != 0) {
            FWhyNot = std::strerror(errno);
            ::setresgid(0, 0, 0);
            ::setgroups(FGroups.size(), FGroups.data());
            return false;
        }
        FSwitched = true;
        if (::access(FFolder.c_str(), X_OK) == 0)
            return true;
        FWhyNot = "the test's folder is out of its reach";
        ::setresuid(0, 0, 0);
        ::setresgid(0, 0, 0);
        ::setgroups(FGroups.size(), FGroups.data());
        ::prctl(PR_SET_DUMPABLE, 1);
        FSwitched = false;
        return false;
    }

    bool MakeImmutable() { return FImmutable = SetImmutable(true); }

    bool SetImmutable(bool On) {
        const int Fd = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int Flags = 0;
        bool Done = Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
        Flags = On ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
        Done = Done && ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
        const int Error = errno;
        if (Fd >= 0)
            ::close(Fd);
        errno = Error;
        return Done;
    }

    bool AcceptsNewFile() const {
        const std::string Probe = (FFolder / ".probe").string();
        const int Fd = ::open(Probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Fd < 0)
            return false;
        ::close(Fd);
        ::unlink(Probe.c_str());
        return true;
    }
};

} // namespace testutil
