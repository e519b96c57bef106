// Helpers shared by the test suites: temporary folders and whole-file reads and writes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace testutil {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string Template =
            (std::filesystem::temp_directory_path() / "tolbrane-XXXXXX").string();
        Path_ = ::mkdtemp(Template.data());
    }
    ~TempDir() {
        std::error_code Ignored;
        std::filesystem::permissions(Path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(Path_, Ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &Path() const { return Path_; }
    std::string File(const std::string &Name) const { return (Path_ / Name).string(); }

private:
    std::filesystem::path Path_;
};

inline std::string ReadFile(const std::filesystem::path &Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

// The names in Folder.
inline std::set<std::string> Entries(const std::filesystem::path &Folder) {
    std::set<std::string> Names;
    for (const auto &Entry : std::filesystem::directory_iterator(Folder))
        Names.insert(Entry.path().filename().string());
    return Names;
}

inline void WriteFile(const std::filesystem::path &Path, const std::string &Content) {
    std::ofstream(Path, std::ios::binary) << Content;
}

// Sets an environment variable, or unsets it for a null Value, for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *Name, const char *Value) : FName(Name) {
        if (const char *Old = std::getenv(Name))
            FOld = Old;
        Value ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
    }
    ScopedEnv(const char *Name, const std::string &Value) : ScopedEnv(Name, Value.c_str()) {}
    ~ScopedEnv() { FOld ? ::setenv(FName, FOld->c_str(), 1) : ::unsetenv(FName); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *FName;
    std::optional<std::string> FOld;
};

} // namespace testutil
