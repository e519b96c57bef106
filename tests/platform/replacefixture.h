// What the tests of whole-file replacement share: a fixture with its own settings and state
// folders, saves run as another user or held at a step in a child process, small disks and
// access lists made for a test.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asuser.h"
#include "platform/descriptor.h"
#include "platform/inifile.h"
#include "platform/links.h"
#include "platform/registry.h"
#include "platform/replacefile.h"
#include "testutil.h"
#include "volume.h"
#include "writeprotect.h"

namespace replacetest {

namespace fs = std::filesystem;
using platform::EIniFileError;
using platform::TIniFile;
using platform::detail::ReplaceStep;
using testutil::ReadFile;
using testutil::WriteFile;

constexpr const char *RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char *ValueName = "Tolbrane Event Reminder";
constexpr const char *EntryName = "tolbrane-event-reminder.desktop";

using testutil::Entries;

inline struct stat StatOf(const fs::path &Path) {
    struct stat Info {};
    EXPECT_EQ(::stat(Path.c_str(), &Info), 0) << Path;
    return Info;
}

// The message of the refusal, or why there was none.
inline std::string WriteRefusal(const std::string &File, const std::string &Value) {
    try {
        TIniFile(File).WriteString("S", "k", Value);
        return "written";
    } catch (const EIniFileError &Error) {
        return Error.what();
    }
}

// Runs Work in a child process, whose exit code it gives.
inline pid_t Spawn(const std::function<int()> &Work) {
    const pid_t Child = ::fork();
    if (Child == 0) {
        int Code = 1;
        try {
            Code = Work();
        } catch (...) {
        }
        ::_exit(Code);
    }
    return Child;
}

inline int ExitCode(pid_t Child) {
    int Status = 0;
    if (Child <= 0 || ::waitpid(Child, &Status, 0) != Child)
        return -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

constexpr int Refused = 1;

// The ordinary user "nobody", with the given extra groups.
inline testutil::User Nobody(std::vector<gid_t> Groups = {}) {
    constexpr uid_t Id = testutil::WriteProtectedFolder::Nobody;
    return {Id, Id, std::move(Groups)};
}

constexpr const char *CannotBeNobody = "the system lets no process become user \"nobody\"";

// A file system of its own, a few KiB large, mounted on Folder for the life of the object: a
// tmpfs where the system allows it, else an ext2 image on a loop device.
class SmallDisk {
public:
    SmallDisk(const fs::path &Folder, size_t KiB) : FFolder(Folder) {
        fs::create_directories(Folder);
        const std::string Size = std::to_string(KiB) + "k";
        if (::mount("tmpfs", Folder.c_str(), "tmpfs", 0, ("size=" + Size).c_str()) == 0)
            return;
        FFailure = std::string("neither a tmpfs (") + std::strerror(errno);
        const std::string Image = Folder.string() + ".img";
        const std::string Loop = "truncate -s " + Size + " " + Image +
                                 " && mkfs.ext2 -q -m 0 -N 16 " + Image + " && mount -o loop " +
                                 Image + " " + Folder.string();
        if (std::system((Loop + " >/dev/null 2>&1").c_str()) == 0)
            FFailure.clear();
        else
            FFailure += ") nor a loop image can be mounted here";
    }
    ~SmallDisk() {
        if (FFailure.empty())
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Empty when mounted; else why not.
    const std::string &Failure() const { return FFailure; }

    // Takes every block left.
    void FillUp(const fs::path &Filler) const { testutil::TakeEveryBlock(Filler); }

private:
    fs::path FFolder;
    std::string FFailure;
};

// Every replacement takes the way of file systems without unnamed files, while the object lives.
class NamedTempFiles {
public:
    explicit NamedTempFiles(bool Named) { platform::detail::SetNamedTempFilesForTest(Named); }
    ~NamedTempFiles() { platform::detail::SetNamedTempFilesForTest(false); }
    NamedTempFiles(const NamedTempFiles &) = delete;
    NamedTempFiles &operator=(const NamedTempFiles &) = delete;
};

// An access list as the kernel keeps it in a file's attribute: a version word, then a tag,
// permission bits and id for each entry, in the order of their tags.
struct AclEntry {
    uint16_t Tag, Perm;
    uint32_t Id;
};
constexpr uint16_t AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclMask = 0x10,
                   AclOther = 0x20;
constexpr uint32_t AclNoId = UINT32_MAX;

inline std::string AccessList(const std::vector<AclEntry> &Entries) {
    std::string Bytes;
    const auto Put = [&Bytes](uint32_t Value, int Size) {
        for (int I = 0; I < Size; ++I, Value >>= 8)
            Bytes += static_cast<char>(Value & 0xFF);
    };
    Put(2, 4);
    for (const AclEntry &Entry : Entries) {
        Put(Entry.Tag, 2);
        Put(Entry.Perm, 2);
        Put(Entry.Id, 4);
    }
    return Bytes;
}

// The attribute's value, or "(none)".
inline std::string Attribute(const fs::path &Path, const char *Name) {
    std::string Value(4096, '\0');
    const ssize_t Got = ::getxattr(Path.c_str(), Name, Value.data(), Value.size());
    if (Got < 0)
        return "(none)";
    Value.resize(static_cast<size_t>(Got));
    return Value;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    fs::path Config = Dir.Path() / "config";
    fs::path Autostart = Config / "autostart";
    testutil::ScopedEnv Xdg{"XDG_CONFIG_HOME", Config.string()};
    // Where saves in place keep old content.
    testutil::TempDir State;
    testutil::ScopedEnv StateHome{"XDG_STATE_HOME", State.Path().string()};
    fs::path Kept = State.Path() / "Tolbrane";

    // Work run as Who, with a state folder of Who's own as every user has: the test's is private.
    std::optional<std::string> RunAs(const testutil::User &Who,
                                     const std::function<std::string()> &Work) const {
        const fs::path Own = Dir.Path() / ("state of " + std::to_string(Who.Uid));
        fs::create_directories(Own);
        if (::chown(Own.c_str(), Who.Uid, Who.Gid) != 0)
            return "the state folder cannot be given to user " + std::to_string(Who.Uid);
        return testutil::RunAs(Who, [&] {
            ::setenv("XDG_STATE_HOME", Own.c_str(), 1);
            return Work();
        });
    }

    static void WriteEntry(const std::string &Program) {
        platform::TRegistry Registry;
        Registry.RootKey = platform::HKEY_LOCAL_MACHINE;
        Registry.LazyWrite = false;
        ASSERT_TRUE(Registry.OpenKey(RunKey, false));
        Registry.WriteString(ValueName, Program);
    }
    static std::string EntryRefusal(const std::string &Program) {
        try {
            WriteEntry(Program);
            return "written";
        } catch (const platform::ERegistryException &Error) {
            return Error.what();
        }
    }
};

// A save in a child process, of "S" / "k" unless told another, held at one step of the
// replacement until the test lets it go on or kills it.
class HeldSave {
public:
    HeldSave(const std::string &File, const std::string &Value, ReplaceStep Step, bool NamedWay)
        : HeldSave([&] { TIniFile(File).WriteString("S", "k", Value); }, Step, NamedWay) {}
    HeldSave(const std::function<void()> &Save, ReplaceStep Step, bool NamedWay) {
        int ToParent[2], ToChild[2];
        if (::pipe(ToParent) != 0 || ::pipe(ToChild) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(ToParent[0]);
            ::close(ToChild[1]);
            platform::detail::SetNamedTempFilesForTest(NamedWay);
            // Held the first time only: a save may come to a step again, as one that finds a
            // file come at the name meanwhile does.
            platform::detail::SetReplaceHookForTest([&, Held = false](ReplaceStep At) mutable {
                char Byte = 'h';
                if (At == Step && !std::exchange(Held, true) && ::write(ToParent[1], &Byte, 1) == 1)
                    (void)!::read(ToChild[0], &Byte, 1);
            });
            try {
                Save();
                ::_exit(0);
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ToParent[1]);
        ::close(ToChild[0]);
        FResume = ToChild[1];
        char Byte;
        FHeld = ::read(ToParent[0], &Byte, 1) == 1;
        ::close(ToParent[0]);
    }
    ~HeldSave() {
        if (FChild > 0)
            Kill();
    }
    HeldSave(const HeldSave &) = delete;
    HeldSave &operator=(const HeldSave &) = delete;

    // The child reached the step and waits there.
    bool Held() const { return FHeld; }
    void Kill() {
        ::kill(FChild, SIGKILL);
        Wait();
    }
    // Lets the save go on; true when it succeeded.
    bool Finish() {
        const char Byte = 'g';
        (void)!::write(FResume, &Byte, 1);
        return Wait() == 0;
    }

private:
    pid_t FChild = -1;
    int FResume = -1;
    bool FHeld = false;

    int Wait() {
        int Status = 0;
        ::waitpid(FChild, &Status, 0);
        FChild = -1;
        ::close(FResume);
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
};

// A save in a child process that writes the first half of New, then waits for the test
// to let it write the rest, as a slow stick holds a write up part-way.
class SlowSave {
public:
    SlowSave(const std::string &List, const std::string &New) {
        if (::pipe(FToParent) != 0 || ::pipe(FToChild) != 0)
            return;
        FChild = Spawn([&] {
            const auto Write = [&](int Fd) {
                const size_t Half = New.size() / 2;
                char Byte = 'h';
                return platform::detail::WriteAll(Fd, std::string_view(New).substr(0, Half)) &&
                       ::write(FToParent[1], &Byte, 1) == 1 && ::read(FToChild[0], &Byte, 1) == 1 &&
                       platform::detail::WriteAll(Fd, std::string_view(New).substr(Half));
            };
            return platform::detail::ReplaceFile(List, New.size(), Write).Done() ? 0 : Refused;
        });
        char Byte;
        FHalfway = ::read(FToParent[0], &Byte, 1) == 1;
    }
    ~SlowSave() {
        for (const int Fd : {FToParent[0], FToParent[1], FToChild[0], FToChild[1]})
            ::close(Fd);
    }
    SlowSave(const SlowSave &) = delete;
    SlowSave &operator=(const SlowSave &) = delete;

    bool Halfway() const { return FHalfway; }
    void GoOn() const {
        const char Byte = 'g';
        (void)!::write(FToChild[1], &Byte, 1);
    }
    bool Finished() const { return ExitCode(FChild) == 0; }
    void Kill() const {
        ::kill(FChild, SIGKILL);
        ExitCode(FChild);
    }

private:
    int FToParent[2] = {-1, -1}, FToChild[2] = {-1, -1};
    pid_t FChild = -1;
    bool FHalfway = false;
};

// A save in place of File in a child process, killed by the system once its write has put
// Written over the start of the old content; true when it ended so.
inline bool KilledPartWay(const std::string &File, const std::string &Written) {
    const pid_t Child = ::fork();
    if (Child == 0) {
        platform::detail::ReplaceFile(File, Written.size(), [&](int Fd) {
            platform::detail::WriteAll(Fd, Written);
            ::raise(SIGKILL);
            return false;
        });
        ::_exit(0);
    }
    int Status = 0;
    return Child > 0 && ::waitpid(Child, &Status, 0) == Child && WIFSIGNALED(Status) &&
           WTERMSIG(Status) == SIGKILL;
}

} // namespace replacetest
