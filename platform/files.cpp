/*
 * Resolves file names case-insensitively, folder by folder: MatchEntry prefers an exact name and
 * otherwise scans the folder for one that differs only in ASCII case. A map that lives for the
 * whole run holds spellings given through KeepSpelling, and ResolveFileName checks it before
 * resolving the plain name. PathOnDisk builds on that resolution to make a path from the root, and
 * the checks for existence and for being read-only also resolve first.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "platform/asciicase.h"

namespace platform {

namespace {

// The entry of Folder whose name equals Name but for ASCII case; Name itself when it exists.
std::string MatchEntry(const std::string &Folder, const std::string &Name) {
    const std::string Dir = Folder.empty() ? "." : Folder;
    struct stat Info;
    // Folder is empty or ends in "/", so Folder plus Name is the path. lstat counts even a
    // dangling link as a match.
    if (Name == "." || Name == ".." || ::lstat((Folder + Name).c_str(), &Info) == 0)
        return Name;
    std::unique_ptr<DIR, int (*)(DIR *)> Handle(::opendir(Dir.c_str()), ::closedir);
    if (!Handle)
        return Name;
    // When several entries match, whichever one readdir returns first is used.
    while (const dirent *Entry = ::readdir(Handle.get()))
        if (SameAsciiText(Entry->d_name, Name))
            return Entry->d_name;
    return Name;
}

bool Exists(const std::string &Path) {
    struct stat Info;
    return ::lstat(Path.c_str(), &Info) == 0;
}

std::map<std::string, std::string, std::less<>> &Spellings() {
    // std::less<> lets a string_view be looked up without building a string.
    static std::map<std::string, std::string, std::less<>> Kept;
    return Kept;
}

std::string ResolveParts(std::string_view Name) {
    const bool Absolute = Name.starts_with('/');
    std::string Result(Absolute ? 1 : 0, '/');
    size_t Start = Absolute ? 1 : 0;
    // The bound is inclusive, so the part after the last slash is resolved too. Empty parts add
    // only their slash, so "a//b" keeps both slashes and "a/" keeps its trailing one.
    while (Start <= Name.size()) {
        size_t End = Name.find('/', Start);
        if (End == std::string_view::npos)
            End = Name.size();
        const std::string Part(Name.substr(Start, End - Start));
        // Each part is matched within the result built so far. For "/Etc/Hosts", "Etc" is looked
        // up in "/" and "Hosts" is looked up in whatever that gave, plus "/".
        if (!Part.empty())
            Result += MatchEntry(Result, Part);
        if (End < Name.size())
            Result += '/';
        Start = End + 1;
    }
    return Result;
}

} // namespace

void KeepSpelling(std::string Name, std::string Given) {
    // A later call for the same Name replaces the earlier spelling.
    Spellings().insert_or_assign(std::move(Name), std::move(Given));
}

void ForgetSpellingsForTest() {
    Spellings().clear();
}

std::string ResolveFileName(std::string_view Name) {
    const auto Kept = Spellings().find(Name);
    if (Kept == Spellings().end())
        return ResolveParts(Name);
    std::string Path = ResolveParts(Kept->second);
    // Given's path is used first if it exists, then Name's own resolution if that exists, and
    // otherwise Given's path.
    if (Exists(Path))
        return Path;
    std::string Other = ResolveParts(Name);
    return Exists(Other) ? Other : Path;
}

std::string PathOnDisk(std::string_view Name) {
    std::string Resolved = ResolveFileName(Name);
    if (!Resolved.starts_with('/')) {
        // A current folder that is gone holds the file no more: the name stays as it was.
        std::error_code Gone;
        const std::filesystem::path Current = std::filesystem::current_path(Gone);
        if (Gone)
            return Resolved;
        Resolved = Current.string() + '/' + Resolved;
    }
    // ".." stays: after a linked folder it leads elsewhere than the text suggests.
    std::string Whole;
    // Drops empty and "." parts: "/home/./a//b" becomes "/home/a/b", and "/" alone leaves nothing,
    // hence the "/" fallback.
    for (size_t Start = 0; Start < Resolved.size();) {
        const size_t End = std::min(Resolved.find('/', Start), Resolved.size());
        const std::string_view Part = std::string_view(Resolved).substr(Start, End - Start);
        if (!Part.empty() && Part != ".")
            Whole.append(1, '/').append(Part);
        Start = End + 1;
    }
    return Whole.empty() ? "/" : Whole;
}

bool FileExists(std::string_view Name) {
    struct stat Info;
    // stat follows links, so a link to a regular file counts.
    return ::stat(ResolveFileName(Name).c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool IsReadOnlyPath(std::string_view Name) {
    const std::string Path = ResolveFileName(Name);
    struct stat Info;
    if (::stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return false;
    // No write bit at all counts even for root, who could write it anyway.
    if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(Path.c_str(), W_OK) != 0;
}

std::string ExtractFilePath(std::string_view Path) {
    const size_t Slash = Path.rfind('/');
    // "a/b/c" gives "a/b/", and "c" gives "".
    return Slash == std::string_view::npos ? std::string() : std::string(Path.substr(0, Slash + 1));
}

std::string ExtractFileName(std::string_view Path) {
    const size_t Slash = Path.rfind('/');
    // "a/b/c" gives "c", and "a/" gives "".
    return std::string(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

} // namespace platform
