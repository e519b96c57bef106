#include "platform/inifile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include "platform/files.h"

namespace platform {

namespace {

bool IsBlank(char Ch) {
    return Ch == ' ' || Ch == '\t';
}

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'A' && X <= 'Z')
            X = static_cast<char>(X + ('a' - 'A'));
        if (Y >= 'A' && Y <= 'Z')
            Y = static_cast<char>(Y + ('a' - 'A'));
        if (X != Y)
            return false;
    }
    return true;
}

// A line without its LF or CRLF; a CR closing the file counts as a line end too, so that a
// line added after it does not change its value.
std::string_view Content(std::string_view Line) {
    if (!Line.empty() && Line.back() == '\n')
        Line.remove_suffix(1);
    if (!Line.empty() && Line.back() == '\r')
        Line.remove_suffix(1);
    return Line;
}

// The name of a "[name]" line.
std::optional<std::string_view> HeaderName(std::string_view Line) {
    const std::string_view Text = Trim(Content(Line));
    if (Text.empty() || Text.front() != '[')
        return std::nullopt;
    const size_t Close = Text.find(']');
    if (Close == std::string_view::npos)
        return std::nullopt;
    return Trim(Text.substr(1, Close - 1));
}

struct KeyLine {
    std::string_view Key, Value;
};

// Lines starting with ";" are comments; other lines count when they hold a "=".
std::optional<KeyLine> ParseKeyLine(std::string_view Line) {
    const std::string_view Text = Content(Line);
    const size_t Equals = Text.find('=');
    if (Equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view Key = Trim(Text.substr(0, Equals));
    if (!Key.empty() && Key.front() == ';')
        return std::nullopt;
    return KeyLine{Key, Text.substr(Equals + 1)};
}

std::string_view Unquote(std::string_view Value) {
    Value = Trim(Value);
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
        Value.back() == Value.front())
        return Value.substr(1, Value.size() - 2);
    return Value;
}

// Two scans at memchr speed; find_first_of would look each character up in the set.
bool HasLineBreak(std::string_view S) {
    return S.find('\n') != std::string_view::npos || S.find('\r') != std::string_view::npos;
}

bool IsEdgeBlank(char Ch) {
    return Ch == ' ' || Ch == '\t';
}

// Reading trims blanks and tabs and takes off one pair of quotes: such values need a pair more.
bool NeedsQuotes(std::string_view Value) {
    if (Value.empty())
        return false;
    const bool LooksQuoted = Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
                             Value.back() == Value.front();
    return LooksQuoted || IsEdgeBlank(Value.front()) || IsEdgeBlank(Value.back());
}

// Line breaks become blanks so that a value cannot start a line.
std::string_view EncodeValue(std::string_view Value, std::string &Scratch) {
    if (!NeedsQuotes(Value) && !HasLineBreak(Value))
        return Value;
    Scratch.clear();
    for (size_t I = 0; I < Value.size(); ++I) {
        if (Value[I] == '\r' && I + 1 < Value.size() && Value[I + 1] == '\n')
            continue;
        Scratch += Value[I] == '\r' || Value[I] == '\n' ? ' ' : Value[I];
    }
    if (NeedsQuotes(Scratch))
        Scratch = '"' + Scratch + '"';
    return Scratch;
}

int DigitValue(char Ch, int Base) {
    int Digit = 99;
    if (Ch >= '0' && Ch <= '9')
        Digit = Ch - '0';
    else if (Ch >= 'a' && Ch <= 'f')
        Digit = Ch - 'a' + 10;
    else if (Ch >= 'A' && Ch <= 'F')
        Digit = Ch - 'A' + 10;
    return Digit < Base ? Digit : -1;
}

std::optional<int32_t> ParseInt32(std::string_view S) {
    size_t I = 0;
    const bool Negative = !S.empty() && S[0] == '-';
    if (!S.empty() && (S[0] == '-' || S[0] == '+'))
        ++I;
    int Base = 10;
    if (I < S.size() && S[I] == '$') {
        Base = 16;
        ++I;
    } else if (S.size() - I >= 2 && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    if (I == S.size())
        return std::nullopt;
    constexpr int64_t Limit = int64_t{1} << 31;
    int64_t Magnitude = 0;
    for (; I < S.size(); ++I) {
        const int Digit = DigitValue(S[I], Base);
        if (Digit < 0)
            return std::nullopt;
        Magnitude = Magnitude * Base + Digit;
        if (Magnitude > Limit)
            return std::nullopt;
    }
    const int64_t Value = Negative ? -Magnitude : Magnitude;
    if (Value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(Value);
}

constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t BulkBytes = size_t{256} << 10; // from here on a huge page pays for itself

size_t RoundUp(size_t Size, size_t Unit) {
    return (Size + Unit - 1) / Unit * Unit;
}

// The big arrays of a long file (its bytes, its sections, their index) in 2 MiB pages where the
// system offers them: the first touches of that many 4 KiB pages can take longer than all the
// parsing.
template <class T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U> BulkAllocator(const BulkAllocator<U> &) {}

    T *allocate(size_t Count) {
        const size_t Bytes = Count * sizeof(T);
        if (Bytes < BulkBytes)
            return std::allocator<T>().allocate(Count);
        // Over-mapped by a page so that the block can start on a 2 MiB boundary.
        const size_t Size = RoundUp(Bytes, HugePage);
        void *Raw = ::mmap(nullptr, Size + HugePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto RawStart = reinterpret_cast<uintptr_t>(Raw);
        const uintptr_t Start = RoundUp(RawStart, HugePage);
        if (Start > RawStart)
            ::munmap(Raw, Start - RawStart);
        ::munmap(reinterpret_cast<void *>(Start + Size), RawStart + HugePage - Start);
        ::madvise(reinterpret_cast<void *>(Start), Size, MADV_HUGEPAGE);
        return reinterpret_cast<T *>(Start);
    }

    void deallocate(T *Block, size_t Count) {
        const size_t Bytes = Count * sizeof(T);
        if (Bytes < BulkBytes)
            std::allocator<T>().deallocate(Block, Count);
        else
            ::munmap(Block, RoundUp(Bytes, HugePage));
    }

    // Left uninitialised where the type allows: a file's bytes are read over them at once.
    template <class U> void construct(U *Place) { ::new (static_cast<void *>(Place)) U; }
    template <class U, class... Args> void construct(U *Place, Args &&...Arguments) {
        ::new (static_cast<void *>(Place)) U(std::forward<Args>(Arguments)...);
    }

    bool operator==(const BulkAllocator &) const { return true; }
};

using Bytes = std::vector<char, BulkAllocator<char>>;
template <class T> using BulkVector = std::vector<T, BulkAllocator<T>>;

uint32_t HashName(std::string_view Name) {
    uint64_t Hash = 14695981039346656037u;
    for (char Ch : Name) {
        if (Ch >= 'A' && Ch <= 'Z')
            Ch = static_cast<char>(Ch + ('a' - 'A'));
        Hash = (Hash ^ static_cast<unsigned char>(Ch)) * 1099511628211u;
    }
    Hash ^= Hash >> 32;
    Hash *= 0xff51afd7ed558ccdu;
    return static_cast<uint32_t>(Hash ^ (Hash >> 29));
}

// Open-addressing index of ids by name, ignoring ASCII case; NameOf(id) gives an id's name, so
// the index holds no strings of its own.
class NameIndex {
public:
    template <class NameOf>
    std::optional<uint32_t> Find(std::string_view Name, const NameOf &Names) const {
        if (FSlots.empty())
            return std::nullopt;
        const uint32_t Hash = HashName(Name);
        for (size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
            const Slot &S = FSlots[I];
            if (S.Id == Empty)
                return std::nullopt;
            if (S.Id != Deleted && S.Hash == Hash && SameName(Names(S.Id), Name))
                return S.Id;
        }
    }

    // The id already held under Name, or Id after adding it.
    template <class NameOf> uint32_t Add(std::string_view Name, uint32_t Id, const NameOf &Names) {
        return Insert(Name, Id, Names, false);
    }

    // The id held under Name before, or Id when there was none; Name now gives Id.
    template <class NameOf> uint32_t Put(std::string_view Name, uint32_t Id, const NameOf &Names) {
        return Insert(Name, Id, Names, true);
    }

    // The id that was held under Name.
    template <class NameOf>
    std::optional<uint32_t> Remove(std::string_view Name, const NameOf &Names) {
        if (FSlots.empty())
            return std::nullopt;
        const uint32_t Hash = HashName(Name);
        for (size_t I = Hash & Mask(); FSlots[I].Id != Empty; I = (I + 1) & Mask())
            if (FSlots[I].Id != Deleted && FSlots[I].Hash == Hash &&
                SameName(Names(FSlots[I].Id), Name)) {
                --FLive;
                return std::exchange(FSlots[I].Id, Deleted);
            }
        return std::nullopt;
    }

    void Reserve(size_t Count) {
        if (Count * 2 > FSlots.size())
            Grow(std::bit_ceil(Count * 2));
    }

private:
    static constexpr uint32_t Empty = UINT32_MAX, Deleted = UINT32_MAX - 1;
    struct Slot {
        uint32_t Hash = 0, Id = Empty;
    };
    BulkVector<Slot> FSlots;
    size_t FUsed = 0; // slots not empty, deleted ones included
    size_t FLive = 0;

    size_t Mask() const { return FSlots.size() - 1; }

    // One probe: the name's slot, or else the first free one on the way.
    template <class NameOf>
    uint32_t Insert(std::string_view Name, uint32_t Id, const NameOf &Names, bool Replace) {
        // Sized by the live names, so that the slots of erased ones are dropped, not doubled.
        if ((FUsed + 1) * 2 > FSlots.size())
            Grow(std::max<size_t>(16, std::bit_ceil((FLive + 1) * 4)));
        const uint32_t Hash = HashName(Name);
        std::optional<size_t> Free;
        size_t I = Hash & Mask();
        for (; FSlots[I].Id != Empty; I = (I + 1) & Mask()) {
            Slot &S = FSlots[I];
            if (S.Id == Deleted)
                Free = Free.value_or(I);
            else if (S.Hash == Hash && SameName(Names(S.Id), Name))
                return Replace ? std::exchange(S.Id, Id) : S.Id;
        }
        FUsed += Free ? 0 : 1;
        ++FLive;
        FSlots[Free.value_or(I)] = {Hash, Id};
        return Id;
    }

    void Grow(size_t Size) {
        BulkVector<Slot> Old(Size);
        Old.swap(FSlots);
        FUsed = 0;
        for (const Slot &S : Old)
            if (S.Id != Empty && S.Id != Deleted) {
                size_t I = S.Hash & Mask();
                while (FSlots[I].Id != Empty)
                    I = (I + 1) & Mask();
                FSlots[I] = S;
                ++FUsed;
            }
    }
};

// Bytes of written lines, in chunks that never move, so that views into them stay valid. The
// chunks double, so that a file written whole lands in a few blocks of bulk memory.
class Arena {
public:
    std::string_view Store(std::initializer_list<std::string_view> Parts) {
        size_t Size = 0;
        for (const std::string_view Part : Parts)
            Size += Part.size();
        if (FChunks.empty() || FChunks.back().size() - FUsed < Size) {
            const size_t Next =
                FChunks.empty() ? FirstChunk : std::min(FChunks.back().size() * 2, LastChunk);
            FChunks.emplace_back(std::max(Size, Next));
            FUsed = 0;
        }
        char *const Start = FChunks.back().data() + FUsed;
        char *Out = Start;
        for (const std::string_view Part : Parts)
            Out = std::copy(Part.begin(), Part.end(), Out);
        FUsed += Size;
        return {Start, Size};
    }

private:
    static constexpr size_t FirstChunk = 64 * 1024, LastChunk = 8 << 20;
    std::vector<Bytes> FChunks;
    size_t FUsed = 0;
};

// The next line of Rest with its line end, taken off Rest.
bool NextLine(std::string_view &Rest, std::string_view &Line) {
    if (Rest.empty())
        return false;
    const size_t End = std::min(Rest.find('\n'), Rest.size() - 1) + 1;
    Line = Rest.substr(0, End);
    Rest.remove_prefix(End);
    return true;
}

// Sections longer than this get an index of their keys; shorter ones are scanned.
constexpr size_t IndexedSectionLines = 16;
constexpr size_t IndexedSectionBytes = 1024;

// The lines of a section once it has been written to or is long enough to be indexed.
struct Edits {
    std::vector<std::string_view> Lines;
    NameIndex Keys; // line positions by key name
    bool Indexed = false;

    std::optional<size_t> Find(std::string_view Key) {
        const auto KeyOf = [this](uint32_t I) { return ParseKeyLine(Lines[I])->Key; };
        if (!Indexed && Lines.size() > IndexedSectionLines) {
            Indexed = true;
            for (size_t I = 0; I < Lines.size(); ++I)
                if (const auto Parsed = ParseKeyLine(Lines[I]))
                    Keys.Add(Parsed->Key, static_cast<uint32_t>(I), KeyOf);
        }
        if (Indexed)
            return Keys.Find(Key, KeyOf);
        for (size_t I = 0; I < Lines.size(); ++I)
            if (const auto Parsed = ParseKeyLine(Lines[I]); Parsed && SameName(Parsed->Key, Key))
                return I;
        return std::nullopt;
    }

    // After the last key line, so that comments and blank lines closing the section stay last.
    // Only lines that are no keys follow it, so the positions held by the index stay right.
    void AddKey(std::string_view Key, std::string_view Line) {
        size_t Position = Lines.size();
        while (Position > 0 && !ParseKeyLine(Lines[Position - 1]))
            --Position;
        Lines.insert(Lines.begin() + static_cast<ptrdiff_t>(Position), Line);
        if (Indexed)
            Keys.Add(Key, static_cast<uint32_t>(Position),
                     [this](uint32_t I) { return ParseKeyLine(Lines[I])->Key; });
    }
};

// Views by offsets keep the many sections of a long file small.
struct Section {
    const char *Start = nullptr; // the header line with its line end, then the lines as read
    uint32_t HeaderSize = 0, BodySize = 0, NameOffset = 0, NameSize = 0;
    int32_t NextSameName = -1, LastSameName = -1;
    std::unique_ptr<Edits> Changed; // takes over from the lines as read
    bool Erased = false;
    bool Shadowed = false; // a later section of a name met before, or the lines before any section

    std::string_view Header() const { return {Start, HeaderSize}; }
    std::string_view Body() const { return {Start + HeaderSize, BodySize}; }
    std::string_view Name() const { return {Start + NameOffset, NameSize}; }
};

struct SectionNameOf {
    const BulkVector<Section> &Sections;
    std::string_view operator()(uint32_t I) const { return Sections[I].Name(); }
};

// The file as sections of lines, serialised once per replacement. What is not written to stays
// a view into the bytes read, so it goes back exactly as it was.
class Model {
public:
    Model() = default;
    explicit Model(Bytes Text) : FText(std::move(Text)) {}

    bool Dirty = false;
    bool Unreadable = false; // the file exists but could not be read: never replace it

    // Headers are found by their "[", so the lines between them are passed over at memchr speed.
    void EnsureParsed() {
        if (FParsed)
            return;
        FParsed = true;
        const std::string_view Text(FText.data(), FText.size());
        FSections.emplace_back().Start = Text.data();
        FSections.back().Shadowed = true;
        if (Text.size() > UINT32_MAX) {
            Unreadable = true; // beyond what the offsets hold; never replace it by a part
            return;
        }
        // A "[" bounds the number of sections; reserving spares the copies of growing.
        size_t Brackets = 0;
        for (size_t Pos = Text.find('['); Pos != std::string_view::npos;
             Pos = Text.find('[', Pos + 1))
            ++Brackets;
        FSections.reserve(Brackets + 1);
        FIndex.Reserve(Brackets);
        size_t BodyStart = 0;
        for (size_t Pos = Text.find('['); Pos != std::string_view::npos;
             Pos = Text.find('[', Pos)) {
            size_t LineStart = Pos;
            while (LineStart > 0 && IsBlank(Text[LineStart - 1]))
                --LineStart;
            if (LineStart > 0 && Text[LineStart - 1] != '\n') {
                ++Pos;
                continue;
            }
            const size_t LineEnd = std::min(Text.find('\n', Pos), Text.size() - 1) + 1;
            const std::string_view Line = Text.substr(LineStart, LineEnd - LineStart);
            if (const auto Name = HeaderName(Line)) {
                FSections.back().BodySize = static_cast<uint32_t>(LineStart - BodyStart);
                AddSection(Line, *Name);
                BodyStart = LineEnd;
            }
            Pos = LineEnd;
        }
        FSections.back().BodySize = static_cast<uint32_t>(Text.size() - BodyStart);
    }

    // Readers ask for one section's keys in a row, or go through the sections in file order: the
    // section found last and the one after it are tried before the index.
    Section *Find(std::string_view Name) {
        Name = Trim(Name);
        if (FLastFound)
            for (const uint32_t I : {*FLastFound, *FLastFound + 1})
                if (I < FSections.size() && IsFirstOfName(FSections[I], Name)) {
                    FLastFound = I;
                    return &FSections[I];
                }
        FLastFound = FIndex.Find(Name, SectionNameOf{FSections});
        return FLastFound ? &FSections[*FLastFound] : nullptr;
    }

    std::optional<std::string_view> Value(std::string_view SectionName, std::string_view Key) {
        Section *S = Find(SectionName);
        const auto Line = S ? FindLine(*S, Trim(Key)) : std::nullopt;
        if (!Line)
            return std::nullopt;
        return Unquote(ParseKeyLine(*Line)->Value);
    }

    void Write(std::string_view SectionName, std::string_view Key, std::string_view Value) {
        SectionName = Trim(SectionName);
        Key = Trim(Key);
        Section *S = Find(SectionName);
        if (!S) {
            const std::string_view Header = FAdded.Store({"[", SectionName, "]\n"});
            AddSection(Header, Header.substr(1, SectionName.size()));
            S = &FSections.back();
        }
        Edits &Lines = Detach(*S);
        std::string Scratch;
        const std::string_view Encoded = EncodeValue(Value, Scratch);
        if (const auto Position = Lines.Find(Key)) {
            std::string_view &Line = Lines.Lines[*Position];
            Line = FAdded.Store({ParseKeyLine(Line)->Key, "=", Encoded, "\n"});
        } else {
            Lines.AddKey(Key, FAdded.Store({Key, "=", Encoded, "\n"}));
        }
        Dirty = true;
    }

    // Every section of that name goes, so that no older duplicate comes to light.
    void Erase(std::string_view SectionName) {
        const auto First = FIndex.Remove(Trim(SectionName), SectionNameOf{FSections});
        if (First)
            EraseAllNamedAs(*First);
    }

    // Each key line of the section with its key and value as read; false when there is none.
    template <class Visit> bool ForEachKey(std::string_view SectionName, const Visit &Each) {
        Section *S = Find(SectionName);
        if (S)
            ForEachLine(*S, [&Each](std::string_view Line) {
                if (const auto Parsed = ParseKeyLine(Line))
                    Each(Parsed->Key, Unquote(Parsed->Value));
            });
        return S != nullptr;
    }

    // Header and lines in one block, with no line index: a section written whole is mostly
    // only serialised again; a later write to it splits it into lines like any other.
    void WriteSection(std::string_view SectionName, std::span<const TIniValue> Values) {
        SectionName = Trim(SectionName);
        std::string Text = "[" + std::string(SectionName) + "]\n";
        const size_t HeaderSize = Text.size();
        std::string Scratch;
        for (const TIniValue &Entry : Values)
            Text.append(Trim(Entry.Ident))
                .append("=")
                .append(EncodeValue(Entry.Value, Scratch))
                .append("\n");
        const std::string_view Stored = FAdded.Store({Text});
        const auto Index = static_cast<uint32_t>(FSections.size());
        Section &S = NewSection(Stored.substr(0, HeaderSize), Stored.substr(1, SectionName.size()));
        S.BodySize = static_cast<uint32_t>(Stored.size() - HeaderSize);
        if (const uint32_t Held = FIndex.Put(S.Name(), Index, SectionNameOf{FSections});
            Held != Index)
            EraseAllNamedAs(Held);
        Dirty = true;
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> Names;
        for (size_t I = 1; I < FSections.size(); ++I)
            if (!FSections[I].Erased)
                Names.emplace_back(FSections[I].Name());
        return Names;
    }

    template <class Writer> void Serialise(Writer &Out) const {
        for (const Section &S : FSections)
            if (!S.Erased) {
                if (S.HeaderSize > 0)
                    Out.PutLines(S.Header());
                if (S.Changed)
                    ForEachLine(S, [&Out](std::string_view Line) { Out.PutLines(Line); });
                else if (S.BodySize > 0)
                    Out.PutLines(S.Body());
            }
    }

private:
    Bytes FText;
    Arena FAdded;
    BulkVector<Section> FSections; // [0]: the lines before the first section
    NameIndex FIndex;              // the first section of each name
    std::optional<uint32_t> FLastFound;
    bool FParsed = false;

    Section &NewSection(std::string_view Header, std::string_view Name) {
        Section &S = FSections.emplace_back();
        S.Start = Header.data();
        S.HeaderSize = static_cast<uint32_t>(Header.size());
        S.NameOffset = static_cast<uint32_t>(Name.data() - Header.data());
        S.NameSize = static_cast<uint32_t>(Name.size());
        return S;
    }

    // The section and every later one of its name.
    void EraseAllNamedAs(uint32_t First) {
        for (int32_t I = static_cast<int32_t>(First); I >= 0;) {
            Section &S = FSections[static_cast<size_t>(I)];
            S.Erased = true;
            S.Changed.reset();
            I = S.NextSameName;
        }
        FLastFound.reset();
        Dirty = true;
    }

    void AddSection(std::string_view Header, std::string_view Name) {
        const auto Index = static_cast<uint32_t>(FSections.size());
        Section &S = NewSection(Header, Name);
        const uint32_t First = FIndex.Add(Name, Index, SectionNameOf{FSections});
        if (First != Index) {
            S.Shadowed = true;
            Section &Head = FSections[First];
            FSections[static_cast<size_t>(Head.LastSameName < 0 ? First : Head.LastSameName)]
                .NextSameName = static_cast<int32_t>(Index);
            Head.LastSameName = static_cast<int32_t>(Index);
        }
    }

    static bool IsFirstOfName(const Section &S, std::string_view Name) {
        return !S.Erased && !S.Shadowed && SameName(S.Name(), Name);
    }

    static Edits &Detach(Section &S) {
        if (!S.Changed) {
            S.Changed = std::make_unique<Edits>();
            std::string_view Rest = S.Body(), Line;
            while (NextLine(Rest, Line))
                S.Changed->Lines.push_back(Line);
        }
        return *S.Changed;
    }

    template <class Visit> static void ForEachLine(const Section &S, const Visit &Each) {
        if (S.Changed) {
            for (const std::string_view Line : S.Changed->Lines)
                Each(Line);
        } else {
            std::string_view Rest = S.Body(), Line;
            while (NextLine(Rest, Line))
                Each(Line);
        }
    }

    std::optional<std::string_view> FindLine(Section &S, std::string_view Key) {
        if (!S.Changed && S.BodySize > IndexedSectionBytes)
            Detach(S);
        if (S.Changed) {
            const auto Position = S.Changed->Find(Key);
            return Position ? std::optional(S.Changed->Lines[*Position]) : std::nullopt;
        }
        std::string_view Rest = S.Body(), Line;
        while (NextLine(Rest, Line))
            if (const auto Parsed = ParseKeyLine(Line); Parsed && SameName(Parsed->Key, Key))
                return Line;
        return std::nullopt;
    }
};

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

class Descriptor {
public:
    explicit Descriptor(int Fd = -1) : FFd(Fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor &&Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    Descriptor &operator=(Descriptor &&Other) noexcept {
        if (this != &Other) {
            Reset();
            FFd = std::exchange(Other.FFd, -1);
        }
        return *this;
    }
    int Get() const { return FFd; }
    void Reset() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// Straight into the buffer, sized by the file and grown if the file grows meanwhile.
bool ReadAll(int Fd, size_t Expected, Bytes &Text) {
    Text.resize(Expected + 1);
    size_t Size = 0;
    for (;;) {
        if (Size == Text.size())
            Text.resize(Text.size() * 2);
        const ssize_t Got = ::read(Fd, Text.data() + Size, Text.size() - Size);
        if (Got == 0)
            break;
        if (Got < 0 && errno != EINTR)
            return false;
        if (Got > 0)
            Size += static_cast<size_t>(Got);
    }
    Text.resize(Size);
    return true;
}

bool WriteAll(int Fd, std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t Put = ::write(Fd, Text.data(), Text.size());
        if (Put < 0 && errno != EINTR)
            return false;
        if (Put > 0)
            Text.remove_prefix(static_cast<size_t>(Put));
    }
    return true;
}

// Gathers the many short pieces of a file into large writes.
class BlockWriter {
public:
    explicit BlockWriter(int Fd) : FFd(Fd) {}

    // Only a file's last line can lack its line end; it gets one when more follows.
    void PutLines(std::string_view Text) {
        if (Text.empty())
            return;
        if (FLast != '\n' && FLast != '\0')
            Put("\n");
        Put(Text);
        FLast = Text.back();
    }

    bool Finish() {
        Flush();
        return FGood;
    }

private:
    static constexpr size_t Capacity = 64 * 1024;
    int FFd;
    std::unique_ptr<char[]> FBuffer = std::make_unique_for_overwrite<char[]>(Capacity);
    size_t FUsed = 0;
    char FLast = '\0';
    bool FGood = true;

    void Put(std::string_view Text) {
        if (FUsed + Text.size() > Capacity)
            Flush();
        if (Text.size() >= Capacity) {
            FGood = FGood && WriteAll(FFd, Text);
            return;
        }
        std::copy(Text.begin(), Text.end(), FBuffer.get() + FUsed);
        FUsed += Text.size();
    }

    void Flush() {
        FGood = FGood && WriteAll(FFd, {FBuffer.get(), FUsed});
        FUsed = 0;
    }
};

// The file a chain of symbolic links ends at, so that the link itself stays a link.
std::string FollowLinks(std::string Path) {
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Path;
        std::string Target(static_cast<size_t>(Info.st_size) + 1, '\0');
        const ssize_t Length = ::readlink(Path.c_str(), Target.data(), Target.size());
        if (Length < 0 || static_cast<size_t>(Length) >= Target.size())
            return Path;
        Target.resize(static_cast<size_t>(Length));
        Path = Target.front() == '/' ? Target : ExtractFilePath(Path) + Target;
    }
    return Path;
}

std::string TempSuffix() {
    thread_local std::mt19937_64 Random{std::random_device{}()};
    static const char Digits[] = "0123456789abcdef";
    std::string Suffix = ".tmp";
    uint64_t Bits = Random();
    for (int I = 0; I < 12; ++I, Bits >>= 4)
        Suffix += Digits[Bits & 15];
    return Suffix;
}

void SyncFolder(const std::string &Folder) {
    const Descriptor Dir(
        ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() >= 0)
        ::fsync(Dir.Get());
}

// Puts what Write writes in place of Target through a synced temporary file beside it; false
// when the system refused.
bool ReplaceFile(const std::string &Target, const std::function<bool(int)> &Write) {
    const std::string Folder = ExtractFilePath(Target);
    struct stat Old;
    const bool HasOld = ::stat(Target.c_str(), &Old) == 0;
    std::string Temp;
    Descriptor File;
    for (int Attempt = 0; Attempt < 100 && File.Get() < 0; ++Attempt) {
        Temp = Folder + "." + ExtractFileName(Target) + TempSuffix();
        // Mode 0666 lets the umask decide for a new file.
        File = Descriptor(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (File.Get() < 0 && errno != EEXIST)
            return false;
    }
    if (File.Get() < 0)
        return false;
    if (HasOld && ::fchown(File.Get(), Old.st_uid, Old.st_gid) != 0) {
        // Only root may give the file back to its owner; a copy of our own is no fault.
    }
    const bool Written = Write(File.Get()) &&
                         (!HasOld || ::fchmod(File.Get(), Old.st_mode & 07777) == 0) &&
                         ::fsync(File.Get()) == 0 && ::rename(Temp.c_str(), Target.c_str()) == 0;
    if (!Written) {
        ::unlink(Temp.c_str());
        return false;
    }
    SyncFolder(Folder);
    return true;
}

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

    Model &Fresh(const std::string &FileName) {
        if (Depth == 0 || !Data) {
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
        Descriptor File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat Info;
        if (File.Get() < 0) {
            // A file that exists but cannot be read must not be replaced by what we know of it.
            if (::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode)) {
                Data->Unreadable = true;
                Exists = true;
                FileStamp = Stamp(Info);
            }
            return;
        }
        if (::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
            return;
        Bytes Text;
        if (!ReadAll(File.Get(), static_cast<size_t>(Info.st_size), Text))
            Data->Unreadable = true;
        else
            Data = std::make_unique<Model>(std::move(Text));
        Exists = true;
        FileStamp = Stamp(Info);
        Held = std::move(File);
    }

    void Drop() {
        Data.reset();
        Held.Reset();
    }

    // The file is read again when it is next asked for: keeping the model would let the lines
    // replaced by every write pile up for as long as the object lives.
    void Commit(const std::string &FileName) {
        const EIniFileError Refused("Unable to write to " + FileName);
        if (Data->Unreadable || IsReadOnlyPath(FileName))
            throw Refused;
        const bool Replaced = ReplaceFile(FollowLinks(Path), [this](int Fd) {
            BlockWriter Out(Fd);
            Data->Serialise(Out);
            return Out.Finish();
        });
        Drop();
        if (!Replaced)
            throw Refused;
    }
};

namespace {

// One look at each character: the names are short and many, and each scan has its cost.
bool HoldsAny(std::string_view Text, char A, char B, char C) {
    return std::any_of(Text.begin(), Text.end(),
                       [=](char Ch) { return Ch == A || Ch == B || Ch == C; });
}

void CheckWritable(const std::string &FileName, std::string_view Section, std::string_view Key) {
    const std::string_view TrimmedKey = Trim(Key);
    if (HoldsAny(Section, '\r', '\n', ']') || HoldsAny(Key, '\r', '\n', '=') ||
        (!TrimmedKey.empty() && (TrimmedKey.front() == '[' || TrimmedKey.front() == ';')))
        throw EIniFileError("Unable to write to " + FileName);
}

} // namespace

const std::string *TIniSection::Find(std::string_view Ident) const {
    Ident = Trim(Ident);
    for (const TEntry &Entry : Entries())
        if (SameName(Entry.Ident, Ident))
            return &Entry.Value;
    return nullptr;
}

// Strings of entries used before keep their buffers.
void TIniSection::Add(std::string_view Ident, std::string_view Value) {
    if (FCount == FEntries.size())
        FEntries.emplace_back();
    FEntries[FCount].Ident.assign(Ident);
    FEntries[FCount].Value.assign(Value);
    ++FCount;
}

std::string TIniSection::ReadString(std::string_view Ident, std::string_view Default) const {
    const std::string *Value = Find(Ident);
    return Value ? *Value : std::string(Default);
}

int32_t TIniSection::ReadInteger(std::string_view Ident, int32_t Default) const {
    const std::string *Value = Find(Ident);
    return (Value ? ParseInt32(*Value) : std::nullopt).value_or(Default);
}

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
    FImpl->Fresh(FFileName).ForEachKey(
        Section, [&Names](std::string_view Key, std::string_view) { Names.emplace_back(Key); });
    return Names;
}

void TIniFile::ReadSection(std::string_view Section, TIniSection &Values) {
    Values.FCount = 0;
    FImpl->Fresh(FFileName).ForEachKey(
        Section,
        [&Values](std::string_view Key, std::string_view Value) { Values.Add(Key, Value); });
}

void TIniFile::WriteString(std::string_view Section, std::string_view Ident,
                           std::string_view Value) {
    CheckWritable(FFileName, Section, Ident);
    if (FImpl->Depth > 0)
        FImpl->Data->Write(Section, Ident, Value);
    else
        Batch([&] { FImpl->Data->Write(Section, Ident, Value); });
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view Section) {
    if (FImpl->Depth > 0)
        FImpl->Data->Erase(Section);
    else
        Batch([&] { FImpl->Data->Erase(Section); });
}

void TIniFile::WriteSection(std::string_view Section, std::span<const TIniValue> Values) {
    CheckWritable(FFileName, Section, "");
    for (const TIniValue &Entry : Values)
        CheckWritable(FFileName, Section, Entry.Ident);
    if (FImpl->Depth > 0)
        FImpl->Data->WriteSection(Section, Values);
    else
        Batch([&] { FImpl->Data->WriteSection(Section, Values); });
}

void TIniFile::Batch(const std::function<void()> &Changes) {
    Impl &I = *FImpl;
    if (I.Depth > 0) {
        Changes();
        return;
    }
    I.Fresh(FFileName);
    I.Depth = 1;
    try {
        Changes();
        if (I.Data->Dirty)
            I.Commit(FFileName);
    } catch (...) {
        I.Depth = 0;
        I.Drop();
        throw;
    }
    I.Depth = 0;
}

} // namespace platform
