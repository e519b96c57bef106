/*
 * Checks platform::TRegistry, a registry-style interface whose Run value on the local machine is
 * kept as a desktop autostart entry under XDG_CONFIG_HOME. Writing makes the entry and deleting
 * removes it. ExecArgs reads the entry as a desktop would: it undoes string escapes first, then
 * Exec quoting, then field codes. The tests can therefore compare the argument list a launcher
 * would get with the program path that was written. Refused writes must throw ERegistryException
 * with a fixed message and leave no entry. Only the Run key under HKEY_LOCAL_MACHINE opens.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using platform::TRegistry;
using testutil::ScopedEnv;

constexpr const char *RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char *ValueName = "Tolbrane Event Reminder";
// The entry file the Run value maps to; the tests expect it to be the only file the writes leave
// in the autostart folder.
constexpr const char *EntryName = "tolbrane-event-reminder.desktop";

// A reader's view of a desktop entry: the string escapes undone first, then the Exec quoting,
// then the field codes. Anything the rules do not allow gives nothing.
std::optional<std::string> UnescapeString(std::string_view Value) {
    // Maps backslash followed by s, n, t, r or backslash to a space, newline, tab, carriage return
    // or backslash. Any other escape makes the value unreadable, so an entry that uses one fails
    // the tests. For example, "a\sb" gives "a b".
    std::string Out;
    for (size_t I = 0; I < Value.size(); ++I) {
        if (Value[I] != '\\') {
            Out += Value[I];
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++I == Value.size())
            return std::nullopt;
        switch (Value[I]) {
        case 's':
            Out += ' ';
            break;
        case 'n':
            Out += '\n';
            break;
        case 't':
            Out += '\t';
            break;
        case 'r':
            Out += '\r';
            break;
        case '\\':
            Out += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return Out;
}

std::optional<std::string> ExpandFieldCodes(std::string_view Arg) {
    std::string Out;
    for (size_t I = 0; I < Arg.size(); ++I) {
        // A doubled percent gives one literal percent sign. A percent sign at the end, or before
        // any other character, is a field code and is refused. For example, "100%%" gives "100%",
        // while "%f" gives nothing.
        if (Arg[I] == '%' && (++I == Arg.size() || Arg[I] != '%'))
            return std::nullopt; // a field code: the entry holds none
        Out += Arg[I];
    }
    return Out;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view Line) {
    // These characters may appear only inside double quotes; an unquoted argument that holds any
    // of them is refused.
    const std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::vector<std::string> Args;
    size_t I = 0;
    while (I < Line.size()) {
        // Only spaces separate arguments; a tab is reserved, so outside quotes it refuses the
        // line.
        if (Line[I] == ' ') {
            ++I;
            continue;
        }
        std::string Arg;
        if (Line[I] == '"') {
            for (++I;; ++I) {
                if (I == Line.size())
                    return std::nullopt;
                if (Line[I] == '"')
                    break;
                // Inside quotes, a backslash may escape only a quote, backquote, dollar sign or
                // backslash, and a backquote or dollar sign must be escaped. A missing closing
                // quote refuses the line.
                if (Line[I] == '\\') {
                    if (++I == Line.size() ||
                        std::string_view("\"`$\\").find(Line[I]) == std::string_view::npos)
                        return std::nullopt;
                } else if (Line[I] == '`' || Line[I] == '$') {
                    return std::nullopt; // must be escaped inside quotes
                }
                Arg += Line[I];
            }
            // The closing quote must end the argument: the next character, if any, must be a
            // space, so "ab"c is refused.
            if (++I < Line.size() && Line[I] != ' ')
                return std::nullopt;
        } else {
            for (; I < Line.size() && Line[I] != ' '; ++I) {
                if (Reserved.find(Line[I]) != std::string_view::npos)
                    return std::nullopt;
                Arg += Line[I];
            }
        }
        // Field codes are checked after the quotes come off, so a percent sign inside quotes is
        // still caught.
        const auto Expanded = ExpandFieldCodes(Arg);
        if (!Expanded)
            return std::nullopt;
        Args.push_back(*Expanded);
    }
    return Args;
}

// Splits on newlines and expects Text to end with one. Text after the last newline is left out of
// the result and reported as a failure. An empty Text gives no lines.
std::vector<std::string> Lines(const std::string &Text) {
    std::vector<std::string> Result;
    size_t Start = 0;
    for (size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Result.push_back(Text.substr(Start, End - Start));
    EXPECT_EQ(Start, Text.size()) << "the last line has no line end";
    return Result;
}

class RegistryTest : public ::testing::Test {
protected:
    testutil::TempDir Temp;
    fs::path Config = Temp.Path() / "config";
    fs::path Folder = Config / "autostart";
    ScopedEnv Xdg{"XDG_CONFIG_HOME", Config.c_str()};

    // A failed ASSERT here returns only from Write, so the calling test goes on; LazyWrite is set
    // to false before OpenKey.
    void Write(const std::string &Data) {
        TRegistry Registry;
        Registry.RootKey = platform::HKEY_LOCAL_MACHINE;
        Registry.LazyWrite = false;
        ASSERT_TRUE(Registry.OpenKey(RunKey, false));
        Registry.WriteString(ValueName, Data);
        Registry.CloseKey();
    }

    // Returns DeleteValue's result: true when an entry was removed, false when there was none to
    // remove.
    bool Delete() {
        TRegistry Registry;
        Registry.RootKey = platform::HKEY_LOCAL_MACHINE;
        EXPECT_TRUE(Registry.OpenKey(RunKey, false));
        return Registry.DeleteValue(ValueName);
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> Names;
        // directory_iterator throws if the autostart folder does not exist.
        for (const auto &Entry : fs::directory_iterator(Folder))
            Names.push_back(Entry.path().filename().string());
        return Names;
    }

    // The program that the desktop would start, with its arguments.
    std::optional<std::vector<std::string>> ExecArgs() const {
        // Takes the first Exec line whose string escapes are valid and returns its split
        // arguments. With no such line, the result is empty.
        for (const std::string &Line : Lines(testutil::ReadFile(Folder / EntryName)))
            if (Line.starts_with("Exec="))
                if (const auto Value = UnescapeString(std::string_view(Line).substr(5)))
                    return SplitExec(*Value);
        return std::nullopt;
    }
};

TEST_F(RegistryTest, WritingMakesTheFolderAndTheEntry) {
    Write("/opt/tolbrane/Kisworth");
    EXPECT_EQ(Entries(), std::vector<std::string>{EntryName});
    // The program path is written inside double quotes, and the file ends with a newline, which
    // Lines checks.
    EXPECT_EQ(Lines(testutil::ReadFile(Folder / EntryName)),
              (std::vector<std::string>{
                  "[Desktop Entry]", "Type=Application", "Name=Tolbrane Event Reminder",
                  "Exec=\"/opt/tolbrane/Kisworth\"", "X-GNOME-Autostart-enabled=true"}));
}

TEST_F(RegistryTest, WritingAgainReplacesTheEntryWholly) {
    Write("/first/folder/Kisworth");
    // The second write must leave only the entry, with no temporary file beside it, and its Exec
    // line must name only the second program.
    Write("/second/Kisworth");
    EXPECT_EQ(Entries(), std::vector<std::string>{EntryName}) << "no temporary file is left";
    EXPECT_EQ(ExecArgs(), std::vector<std::string>{"/second/Kisworth"});
}

TEST_F(RegistryTest, ExecLineStartsExactlyTheProgramWhateverTheFolderIsCalled) {
    // Each folder name holds characters that the string escapes, the Exec quoting or a shell treat
    // as special. The round trip through ExecArgs must give back the exact path as a single
    // argument.
    const std::vector<std::string> Folders = {
        "/home/a user/my programs",
        "/tmp/quote\"d and 'single'",
        "/tmp/$HOME${PATH}$(id)",
        "/tmp/`touch pwned`",
        "/tmp/back\\slash\\\\double\\",
        "/tmp/new\nline\tand tab\rreturn",
        "/tmp/;&|<>~*?#()!",
        "/tmp/\\\"$`\\s\\n",
        "/tmp/caf\xC3\xA9 \xE2\x82\xAC",
    };
    for (const std::string &Name : Folders) {
        const std::string Program = Name + "/Kisworth";
        Write(Program);
        EXPECT_EQ(ExecArgs(), std::vector<std::string>{Program}) << "folder " << Name;
    }
}

// Only this entry is removed, and a foreign .desktop file stays. A second delete finds nothing.
// With the config folder gone, a delete must not create it again.
TEST_F(RegistryTest, DeletingRemovesTheEntryAndAMissingOneQuietly) {
    Write("/opt/Kisworth");
    const fs::path Other = Folder / "other.desktop";
    testutil::WriteFile(Other, "[Desktop Entry]\n");
    EXPECT_TRUE(Delete());
    EXPECT_EQ(Entries(), std::vector<std::string>{"other.desktop"});
    EXPECT_FALSE(Delete());
    fs::remove_all(Config);
    EXPECT_FALSE(Delete());
    EXPECT_FALSE(fs::exists(Config)) << "deleting makes no folder";
}

TEST_F(RegistryTest, RefusedWriteRaisesTheValueNameAndLeavesNothing) {
    testutil::WriteFile(Temp.Path() / "plain", "a regular file");
    // A config home beneath a regular file, so the autostart folder cannot be made.
    const std::string Through = (Temp.Path() / "plain" / "config").string();
    struct Case {
        const char *What;
        std::string ConfigHome;
        std::string Data;
    };
    // Apart from the first case, each one holds data the Exec line will not carry: a control
    // character, bytes that are not UTF-8, an equal sign, any percent sign, a field code, or an
    // empty program.
    const std::vector<Case> Cases = {
        {"folder cannot be made", Through, "/opt/Kisworth"},
        {"control character", Config.string(), "/opt/bell\a/Kisworth"},
        {"not UTF-8", Config.string(), "/opt/\xC3(/Kisworth"},
        {"equal sign", Config.string(), "/opt/a=b/Kisworth"},
        {"percent sign", Config.string(), "/opt/100% sure/Kisworth"},
        {"percent signs as escaped", Config.string(), "/opt/%%/Kisworth"},
        {"field code", Config.string(), "/opt/%f %u/Kisworth"},
        {"no program", Config.string(), ""},
    };
    for (const Case &C : Cases) {
        // Scoped to one iteration, so each case sets XDG_CONFIG_HOME afresh.
        ScopedEnv Env("XDG_CONFIG_HOME", C.ConfigHome.c_str());
        TRegistry Registry;
        Registry.RootKey = platform::HKEY_LOCAL_MACHINE;
        ASSERT_TRUE(Registry.OpenKey(RunKey, false));
        try {
            Registry.WriteString(ValueName, C.Data);
            // ADD_FAILURE does not stop the test, so the check for a leftover entry still runs.
            ADD_FAILURE() << C.What << ": no exception";
        } catch (const platform::ERegistryException &Error) {
            EXPECT_STREQ(Error.what(), "Failed to set data for 'Tolbrane Event Reminder'")
                << C.What;
        }
        EXPECT_FALSE(fs::exists(Folder / EntryName)) << C.What;
    }
}

TEST_F(RegistryTest, OnlyTheRunKeyOfTheLocalMachineOpens) {
    struct Case {
        platform::HKEY Root;
        const char *Key;
        bool Opens;
    };
    // The second case differs from RunKey in case and has a leading backslash, yet opens. RunOnce
    // and HKEY_CURRENT_USER do not.
    const Case Cases[] = {
        {platform::HKEY_LOCAL_MACHINE, RunKey, true},
        {platform::HKEY_LOCAL_MACHINE, "\\software\\microsoft\\windows\\currentversion\\RUN", true},
        {platform::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
         false},
        {platform::HKEY_CURRENT_USER, RunKey, false},
    };
    for (const Case &C : Cases) {
        TRegistry Registry;
        Registry.RootKey = C.Root;
        EXPECT_EQ(Registry.OpenKey(C.Key, false), C.Opens) << C.Key;
        if (!C.Opens) {
            // A key that did not open must refuse a write by throwing and a delete by returning
            // false.
            EXPECT_THROW(Registry.WriteString(ValueName, "/opt/Kisworth"),
                         platform::ERegistryException);
            EXPECT_FALSE(Registry.DeleteValue(ValueName));
        }
    }
    // No case may create the config folder.
    EXPECT_FALSE(fs::exists(Config));
}

TEST_F(RegistryTest, WithoutAnAbsoluteConfigHomeTheHomeFolderServes) {
    const ScopedEnv Home("HOME", Temp.Path().c_str());
    // A relative name taken at its word would land in the current folder.
    const fs::path Cwd = fs::current_path();
    fs::current_path(Temp.Path());
    // An unset, empty or relative XDG_CONFIG_HOME must each fall back to HOME/.config. Running
    // from Temp means a relative name taken at its word would show up as Temp/relative.
    for (const char *ConfigHome : {static_cast<const char *>(nullptr), "", "relative/config"}) {
        const ScopedEnv Env("XDG_CONFIG_HOME", ConfigHome);
        Write("/opt/Kisworth");
        const fs::path Entry = Temp.Path() / ".config" / "autostart" / EntryName;
        EXPECT_TRUE(fs::exists(Entry)) << (ConfigHome ? ConfigHome : "unset");
        fs::remove(Entry);
    }
    // The old current folder is set back before the fixture's folders are checked and removed.
    fs::current_path(Cwd);
    EXPECT_FALSE(fs::exists(Folder));
    EXPECT_FALSE(fs::exists(Temp.Path() / "relative"));
}

} // namespace
