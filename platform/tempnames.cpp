#include "platform/tempnames.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/files.h"

namespace platform::detail {

namespace {

constexpr std::string_view TempMark = ".tmp";
constexpr size_t TempDigits = 12;

std::string Hex(uint64_t Bits, size_t Digits) {
    static const char Figures[] = "0123456789abcdef";
    std::string Text;
    for (size_t I = 0; I < Digits; ++I, Bits >>= 4)
        Text += Figures[Bits & 15];
    return Text;
}

// FNV-1a: the same on every build, so that any build finds what a killed one left.
uint64_t NameHash(std::string_view Name) {
    uint64_t Hash = 14695981039346656037ull;
    for (const char C : Name)
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
    return Hash;
}

// ".<name>.tmp", then the random digits. A name too long for that keeps the whole characters
// of its start that fit and a hash of it whole, so that long names alike at the start keep
// their temporary files apart.
std::string TempPrefix(const std::string &Target) {
    const std::string Name = ExtractFileName(Target);
    std::string Prefix = "." + Name + TempMark.data();
    if (Prefix.size() + TempDigits <= size_t{NAME_MAX})
        return Prefix;
    const std::string Hash = "~" + Hex(NameHash(Name), 16);
    size_t Keep = size_t{NAME_MAX} - TempDigits - TempMark.size() - Hash.size() - 1;
    while (Keep > 0 && (static_cast<unsigned char>(Name[Keep]) & 0xC0) == 0x80)
        --Keep;
    return "." + Name.substr(0, Keep) + Hash + TempMark.data();
}

bool IsTempNameOf(std::string_view Entry, std::string_view Prefix) {
    return Entry.size() == Prefix.size() + TempDigits && Entry.starts_with(Prefix) &&
           std::all_of(Entry.begin() + static_cast<ptrdiff_t>(Prefix.size()), Entry.end(),
                       [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); });
}

} // namespace

std::string TempName(const std::string &Target) {
    thread_local std::mt19937_64 Random{std::random_device{}()};
    return ExtractFilePath(Target) + TempPrefix(Target) + Hex(Random(), TempDigits);
}

void RemoveAbandoned(const std::string &Target) {
    const std::string Folder = ExtractFilePath(Target);
    const std::string Prefix = TempPrefix(Target);
    const std::unique_ptr<DIR, int (*)(DIR *)> Dir(::opendir(Folder.empty() ? "." : Folder.c_str()),
                                                   ::closedir);
    if (!Dir)
        return;
    while (const dirent *Entry = ::readdir(Dir.get())) {
        if (!IsTempNameOf(Entry->d_name, Prefix))
            continue;
        const std::string Path = Folder + Entry->d_name;
        const Descriptor File(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat Held, Named;
        if (File.Get() >= 0 && ::flock(File.Get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstat(File.Get(), &Held) == 0 && S_ISREG(Held.st_mode) &&
            ::lstat(Path.c_str(), &Named) == 0 && SameFile(Held, Named))
            ::unlink(Path.c_str());
    }
}

} // namespace platform::detail
