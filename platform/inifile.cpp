#include "platform/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/blockwriter.h"
#include "platform/bulkallocator.h"
#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/inimodel.h"
#include "platform/initext.h"
#include "platform/links.h"
#include "platform/nameindex.h"
#include "platform/replacefile.h"
#include "platform/savelock.h"

namespace platform {

using detail::BlockWriter;
using detail::Bytes;
using detail::Descriptor;
using detail::FollowLinks;
using detail::Model;
using detail::ParseInt32;
using detail::ReadAll;
using detail::ReplaceFile;
using detail::ReplaceResult;
using detail::SameName;
using detail::Trim;

namespace {

struct Stamp {
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    timespec MTime{}, CTime{};

    explicit Stamp(const struct stat &Info)
        : Dev(Info.st_dev), Ino(Info.st_ino), Size(Info.st_size), MTime(Info.st_mtim),
          CTime(Info.st_ctim) {}
    Stamp() = default;

    bool operator==(const Stamp &Other) const {
        return Dev == Other.Dev && Ino == Other.Ino && Size == Other.Size &&
               MTime.tv_sec == Other.MTime.tv_sec && MTime.tv_nsec == Other.MTime.tv_nsec &&
               CTime.tv_sec == Other.CTime.tv_sec && CTime.tv_nsec == Other.CTime.tv_nsec;
    }
};

// One look at each character: the names are short and many, and each scan has its cost.
bool HoldsAny(std::string_view Text, char A, char B, char C) {
    return std::any_of(Text.begin(), Text.end(),
                       [=](char Ch) { return Ch == A || Ch == B || Ch == C; });
}

// What the user is told of a save that did not happen.
std::string Refusal(const std::string &FileName, const ReplaceResult &Result) {
    return "Unable to write to " + FileName + Result.Why();
}

void CheckWritable(const std::string &FileName, std::string_view Section, std::string_view Key) {
    const std::string_view TrimmedKey = Trim(Key);
    if (HoldsAny(Section, '\r', '\n', ']') || HoldsAny(Key, '\r', '\n', '=') ||
        (!TrimmedKey.empty() && (TrimmedKey.front() == '[' || TrimmedKey.front() == ';')))
        throw EIniFileError(Refusal(FileName, {}));
}

// Counts a call for as long as it runs, also when it ends by an exception.
class Counting {
public:
    explicit Counting(int &Count) : FCount(Count) { ++FCount; }
    ~Counting() { --FCount; }
    Counting(const Counting &) = delete;
    Counting &operator=(const Counting &) = delete;

private:
    int &FCount;
};

} // namespace

struct TIniFile::Impl {
    std::string Path; // the resolved name the model was read from
    bool Exists = false;
    Stamp FileStamp;
    // Held open so that the inode cannot be freed and its number handed to a successor file,
    // which would make a replaced file look unchanged.
    Descriptor Held;
    std::unique_ptr<Model> Data;
    int Depth = 0;
    int Scanning = 0;   // ReadSection calls running: their loops hold views into Data
    bool InUse = false; // a save of ours wrote over the file for longer than the read waited

    Model &Fresh(const std::string &FileName) {
        if ((Depth == 0 && Scanning == 0) || !Data) {
            std::string Resolved = ResolveFileName(FileName);
            struct stat Info;
            const bool Found = ::stat(Resolved.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
            if (!Data || Resolved != Path || Found != Exists ||
                (Found && !(Stamp(Info) == FileStamp)))
                Load(std::move(Resolved));
        }
        Data->EnsureParsed();
        return *Data;
    }

    void Load(std::string Resolved) {
        Path = std::move(Resolved);
        Held.Reset();
        Data = std::make_unique<Model>();
        Exists = false;
        InUse = false;
        const std::optional<std::string> Real = FollowLinks(Path);
        // A file replaced while the read waited for its turn is read again, as the name shows it.
        for (int Attempt = 0; Attempt < 100; ++Attempt)
            if (Real ? ReadNamed(*Real) : OpenFailed(false))
                return;
    }

    // True once done: false where the file read is no longer the one the name shows.
    bool ReadNamed(const std::string &Real) {
        Descriptor File(::open(Real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (File.Get() < 0)
            return OpenFailed(true);
        struct stat Info;
        if (::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
            return true;
        const detail::ReadTurn Turn = detail::TakeReadTurn(File.Get());
        if (Turn == detail::ReadTurn::InUse) {
            InUse = Data->Unreadable = Exists = true;
            FileStamp = Stamp(Info);
            return true;
        }
        struct stat Named;
        const bool Read = ::fstat(File.Get(), &Info) == 0 && ::stat(Real.c_str(), &Named) == 0 &&
                          detail::SameFile(Info, Named) && Take(std::move(File), Info);
        if (!Read && Turn == detail::ReadTurn::Taken)
            detail::EndReadTurn(File.Get());
        return Read;
    }

    // The content of File, whose state under the reader's turn is Info; the turn ends.
    bool Take(Descriptor File, const struct stat &Info) {
        Bytes Text;
        const bool Read = ReadAll(File.Get(), static_cast<size_t>(Info.st_size), Text);
        detail::EndReadTurn(File.Get());
        Exists = true;
        FileStamp = Stamp(Info);
        if (!Read)
            Data->Unreadable = true;
        else
            Data = std::make_unique<Model>(std::move(Text));
        Held = std::move(File);
        return true;
    }

    // A file that exists but cannot be read must not be replaced by what we know of it, nor the
    // file behind a link that is not to be followed.
    bool OpenFailed(bool Followed) {
        struct stat Info;
        Exists = ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
        Data->Unreadable = Exists || !Followed;
        if (Exists)
            FileStamp = Stamp(Info);
        return true;
    }

    // A write would change or free the lines that a running ReadSection goes through.
    void RefuseWhileScanning(const std::string &FileName) const {
        if (Scanning > 0)
            throw std::logic_error("A write to " + FileName + " from inside ReadSection");
    }

    // Into the running batch, or else in a batch of its own.
    template <class Change> void Apply(TIniFile &Ini, const Change &Write) {
        RefuseWhileScanning(Ini.FileName());
        if (Depth > 0)
            Write(*Data);
        else
            Ini.Batch([&] { Write(*Data); });
    }

    void Drop() {
        Data.reset();
        Held.Reset();
    }

    // The file is read again when it is next asked for: keeping the model would let the lines
    // replaced by every write pile up for as long as the object lives.
    void Commit(const std::string &FileName, const std::function<void()> &Changes) {
        const std::optional<std::string> Real = FollowLinks(Path);
        if (Data->Unreadable || IsReadOnlyPath(FileName) || !Real)
            throw EIniFileError(Refusal(
                FileName, {InUse ? ReplaceResult::Kind::InUse : ReplaceResult::Kind::Refused}));
        const auto Settle = [&](int Old, const struct stat *Info) {
            return Settled(Old, Info, Changes);
        };
        const ReplaceResult Result =
            ReplaceFile(*Real, {Settle, [this](int Fd) {
                                    BlockWriter Out(Fd, Data->AddedLineEnd());
                                    Data->Serialise(Out);
                                    return Out.Finish();
                                }});
        Drop();
        if (!Result.Done())
            throw EIniFileError(Refusal(FileName, Result));
    }

    // The length of what the batch leaves, once the save holds the file. A file that another save
    // changed since it was read is read again, from the locked file, and the batch's changes are
    // made anew on what it holds now, so that what that save wrote stays.
    std::optional<size_t> Settled(int Old, const struct stat *Info,
                                  const std::function<void()> &Changes) {
        if (Info ? !Exists || !(Stamp(*Info) == FileStamp) : Exists) {
            Reread(Old, Info);
            if (Data->Unreadable)
                return std::nullopt;
            Changes();
        }
        BlockWriter Count = BlockWriter::Counter(Data->AddedLineEnd());
        Data->Serialise(Count);
        return Count.Length();
    }

    void Reread(int Old, const struct stat *Info) {
        Data = std::make_unique<Model>();
        Exists = Info != nullptr;
        Bytes Text;
        if (Exists) {
            FileStamp = Stamp(*Info);
            if (ReadAll(Old, static_cast<size_t>(Info->st_size), Text))
                Data = std::make_unique<Model>(std::move(Text));
            else
                Data->Unreadable = true;
        }
        Data->EnsureParsed();
    }
};

TIniFile::TIniFile(std::string FileName)
    : FFileName(std::move(FileName)), FImpl(std::make_unique<Impl>()) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                 std::string_view Default) {
    const auto Value = FImpl->Fresh(FFileName).Value(Section, Ident);
    return std::string(Value ? *Value : Default);
}

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) {
    const auto Value = FImpl->Fresh(FFileName).Value(Section, Ident);
    const auto Number = Value ? ParseInt32(*Value) : std::nullopt;
    return Number ? *Number : Default;
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) {
    const auto Value = FImpl->Fresh(FFileName).Value(Section, Ident);
    const auto Number = Value ? ParseInt32(*Value) : std::nullopt;
    return Number ? *Number != 0 : Default;
}

bool TIniFile::SectionExists(std::string_view Section) {
    return FImpl->Fresh(FFileName).Find(Section) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() {
    return FImpl->Fresh(FFileName).SectionNames();
}

std::vector<std::string> TIniFile::ReadSectionKeys(std::string_view Section) {
    std::vector<std::string> Names;
    ReadSection(Section,
                [&Names](std::string_view Key, std::string_view) { Names.emplace_back(Key); });
    return Names;
}

void TIniFile::ReadSection(
    std::string_view Section,
    const std::function<void(std::string_view Ident, std::string_view Value)> &Each) {
    Model &Data = FImpl->Fresh(FFileName);
    const Counting Scan(FImpl->Scanning);
    Data.ForEachKey(Section, [&Each](std::string_view Key, std::string_view Value) {
        Each(Key, Value);
        return true;
    });
}

void TIniFile::WriteString(std::string_view Section, std::string_view Ident,
                           std::string_view Value) {
    CheckWritable(FFileName, Section, Ident);
    FImpl->Apply(*this, [&](Model &Data) { Data.Write(Section, Ident, Value); });
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view Section) {
    FImpl->Apply(*this, [&](Model &Data) { Data.Erase(Section); });
}

void TIniFile::WriteSection(std::string_view Section, std::span<const TIniValue> Values) {
    CheckWritable(FFileName, Section, "");
    for (const TIniValue &Entry : Values)
        CheckWritable(FFileName, Section, Entry.Ident);
    FImpl->Apply(*this, [&](Model &Data) { Data.WriteSection(Section, Values); });
}

void TIniFile::Batch(const std::function<void()> &Changes) {
    Impl &I = *FImpl;
    I.RefuseWhileScanning(FFileName);
    if (I.Depth > 0) {
        Changes();
        return;
    }
    I.Fresh(FFileName);
    I.Depth = 1;
    try {
        Changes();
        if (I.Data->Dirty)
            I.Commit(FFileName, Changes);
    } catch (...) {
        I.Depth = 0;
        I.Drop();
        throw;
    }
    I.Depth = 0;
}

} // namespace platform
