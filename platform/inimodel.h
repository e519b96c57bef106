// A parsed INI file that is edited in place and written out whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/arena.h"
#include "platform/bulkallocator.h"
#include "platform/inifile.h"
#include "platform/initext.h"
#include "platform/nameindex.h"

namespace platform::detail {

// Sections of more pieces (once written to) or bytes (as read) than these are looked up through
// an index of their keys; smaller ones are scanned.
inline constexpr size_t IndexedSectionPieces = 16;
inline constexpr size_t IndexedSectionBytes = 1024;

// One key line, or a run of lines holding no key: blank lines and comments cost nothing
// however many there are.
struct Piece {
    std::string_view Text;
    bool Key = false;
};

// The lines of a section once it has been written to.
struct Edits {
    std::vector<Piece> Pieces;
    NameIndex Keys; // piece positions by key name
    bool Indexed = false;

    explicit Edits(std::string_view Body) {
        size_t RunStart = 0;
        ForEachKeyLine(Body, [&](std::string_view Line, const KeyLine &) {
            const auto Start = static_cast<size_t>(Line.data() - Body.data());
            if (Start > RunStart)
                Pieces.push_back({Body.substr(RunStart, Start - RunStart)});
            Pieces.push_back({Line, true});
            RunStart = Start + Line.size();
            return true;
        });
        if (RunStart < Body.size())
            Pieces.push_back({Body.substr(RunStart)});
    }

    std::optional<size_t> Find(std::string_view Key) {
        const auto KeyOf = [this](uint32_t I) { return ParseKeyLine(Pieces[I].Text)->Key; };
        if (!Indexed && Pieces.size() > IndexedSectionPieces) {
            Indexed = true;
            for (size_t I = 0; I < Pieces.size(); ++I)
                if (Pieces[I].Key)
                    Keys.Add(KeyOf(static_cast<uint32_t>(I)), static_cast<uint32_t>(I), KeyOf);
        }
        if (Indexed)
            return Keys.Find(Key, KeyOf);
        for (size_t I = 0; I < Pieces.size(); ++I)
            if (Pieces[I].Key && SameName(ParseKeyLine(Pieces[I].Text)->Key, Key))
                return I;
        return std::nullopt;
    }

    // After the last key line, so that comments and blank lines closing the section stay last.
    // Only pieces without keys follow it, so the positions held by the index stay right.
    void AddKey(std::string_view Key, std::string_view Line) {
        size_t Position = Pieces.size();
        while (Position > 0 && !Pieces[Position - 1].Key)
            --Position;
        Pieces.insert(Pieces.begin() + static_cast<ptrdiff_t>(Position), {Line, true});
        if (Indexed)
            Keys.Add(Key, static_cast<uint32_t>(Position),
                     [this](uint32_t I) { return ParseKeyLine(Pieces[I].Text)->Key; });
    }
};

// The first line of each key name of a long section as read, by its offset in the section.
class KeyOffsets {
public:
    explicit KeyOffsets(std::string_view Body) : FBody(Body) {
        ForEachKeyLine(Body, [this](std::string_view Line, const KeyLine &Parsed) {
            FKeys.Add(Parsed.Key, static_cast<uint32_t>(Line.data() - FBody.data()), KeyAt{FBody});
            return true;
        });
    }

    std::optional<std::string_view> Find(std::string_view Key) const {
        const auto Offset = FKeys.Find(Key, KeyAt{FBody});
        if (!Offset)
            return std::nullopt;
        const std::string_view Rest = FBody.substr(*Offset);
        return Rest.substr(0, LineEnd(Rest, Rest.find('=')));
    }

private:
    // A key line's key ends at its first "=".
    struct KeyAt {
        std::string_view Body;
        std::string_view operator()(uint32_t Offset) const {
            const std::string_view Rest = Body.substr(Offset);
            return Trim(Rest.substr(0, Rest.find('=')));
        }
    };
    std::string_view FBody;
    NameIndex FKeys;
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

    void EnsureParsed() {
        if (!FParsed)
            Parse();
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
        const auto Line = S ? FindKey(*S, Trim(Key)) : std::nullopt;
        if (!Line)
            return std::nullopt;
        return Unquote(Line->Value);
    }

    void Write(std::string_view SectionName, std::string_view Key, std::string_view Value) {
        SectionName = Trim(SectionName);
        Key = Trim(Key);
        Section *S = Find(SectionName);
        if (!S) {
            const std::string_view Header = FAdded.Store({"[", SectionName, "]", FLineEnd});
            AddSection(Header, Header.substr(1, SectionName.size()));
            S = &FSections.back();
        }
        Edits &Lines = Detach(*S);
        std::string Scratch;
        const std::string_view Encoded = EncodeValue(Value, Scratch);
        if (const auto Position = Lines.Find(Key)) {
            std::string_view &Line = Lines.Pieces[*Position].Text;
            Line = FAdded.Store({ParseKeyLine(Line)->Key, "=", Encoded, FLineEnd});
        } else {
            Lines.AddKey(Key, FAdded.Store({Key, "=", Encoded, FLineEnd}));
        }
        Dirty = true;
    }

    // Every section of that name goes, so that no older duplicate comes to light.
    void Erase(std::string_view SectionName);

    // Each key line of the section with its key and value as read, while Each returns true.
    template <class Visit> void ForEachKey(std::string_view SectionName, const Visit &Each) {
        const Section *S = Find(SectionName);
        if (!S)
            return;
        const auto OnLine = [&Each](std::string_view, const KeyLine &Parsed) {
            return Each(Parsed.Key, Unquote(Parsed.Value));
        };
        if (!S->Changed) {
            ForEachKeyLine(S->Body(), OnLine);
            return;
        }
        for (const Piece &P : S->Changed->Pieces)
            if (P.Key && !OnLine(P.Text, *ParseKeyLine(P.Text)))
                return;
    }

    // Header and lines in one block, with no line index: a section written whole is mostly
    // only serialised again; a later write to it splits it into lines like any other.
    void WriteSection(std::string_view SectionName, std::span<const TIniValue> Values) {
        SectionName = Trim(SectionName);
        std::string Text = "[";
        Text.append(SectionName).append("]").append(FLineEnd);
        const size_t HeaderSize = Text.size();
        std::string Scratch;
        for (const TIniValue &Entry : Values)
            Text.append(Trim(Entry.Ident))
                .append("=")
                .append(EncodeValue(Entry.Value, Scratch))
                .append(FLineEnd);
        const std::string_view Stored = FAdded.Store({Text});
        const auto Index = static_cast<uint32_t>(FSections.size());
        Section &S = NewSection(Stored.substr(0, HeaderSize), Stored.substr(1, SectionName.size()));
        S.BodySize = static_cast<uint32_t>(Stored.size() - HeaderSize);
        if (const uint32_t Held = FIndex.Put(S.Name(), Index, SectionNameOf{FSections});
            Held != Index)
            EraseAllNamedAs(Held);
        Dirty = true;
    }

    std::vector<std::string> SectionNames() const;

    // What the lines a write adds end with.
    std::string_view AddedLineEnd() const { return FLineEnd; }

    template <class Writer> void Serialise(Writer &Out) const {
        Out.PutPrefix(FMark);
        for (const Section &S : FSections)
            if (!S.Erased) {
                if (S.HeaderSize > 0)
                    Out.PutLines(S.Header());
                if (S.Changed)
                    for (const Piece &P : S.Changed->Pieces)
                        Out.PutLines(P.Text);
                else if (S.BodySize > 0)
                    Out.PutLines(S.Body());
            }
    }

private:
    Bytes FText;
    Arena FAdded;
    BulkVector<Section> FSections; // [0]: the lines before the first section
    NameIndex FIndex;              // the first section of each name
    // Long sections looked up in and never written to, by section position; indexed from their
    // second look-up on.
    std::unordered_map<uint32_t, std::optional<KeyOffsets>> FKeyOffsets;
    std::optional<uint32_t> FShortPosition;
    std::vector<KeyLine> FShortKeys;
    std::optional<uint32_t> FLastFound;
    bool FParsed = false;
    std::string_view FLineEnd = "\n";
    std::string_view FMark; // a byte-order mark before the first line, kept there

    void Parse();

    Section &NewSection(std::string_view Header, std::string_view Name) {
        Section &S = FSections.emplace_back();
        S.Start = Header.data();
        S.HeaderSize = static_cast<uint32_t>(Header.size());
        S.NameOffset = static_cast<uint32_t>(Name.data() - Header.data());
        S.NameSize = static_cast<uint32_t>(Name.size());
        return S;
    }

    // The section and every later one of its name.
    void EraseAllNamedAs(uint32_t First);

    void AddSection(std::string_view Header, std::string_view Name);

    static bool IsFirstOfName(const Section &S, std::string_view Name) {
        return !S.Erased && !S.Shadowed && SameName(S.Name(), Name);
    }

    uint32_t PositionOf(const Section &S) const {
        return static_cast<uint32_t>(&S - FSections.data());
    }

    Edits &Detach(Section &S) {
        if (!S.Changed) {
            S.Changed = std::make_unique<Edits>(S.Body());
            FKeyOffsets.erase(PositionOf(S));
        }
        return *S.Changed;
    }

    std::optional<KeyLine> FindKey(Section &S, std::string_view Key) {
        if (S.Changed) {
            const auto Position = S.Changed->Find(Key);
            return Position ? ParseKeyLine(S.Changed->Pieces[*Position].Text) : std::nullopt;
        }
        if (S.BodySize <= IndexedSectionBytes)
            return FindShort(S, Key);
        // One look-up, as of a count before the section is read whole, is cheaper as a scan that
        // stops at its key; an index pays from the second on.
        const auto [Entry, First] = FKeyOffsets.try_emplace(PositionOf(S));
        if (First) {
            std::optional<KeyLine> Found;
            ForEachKeyLine(S.Body(), [&](std::string_view, const KeyLine &Parsed) {
                if (SameName(Parsed.Key, Key))
                    Found = Parsed;
                return !Found;
            });
            return Found;
        }
        if (!Entry->second)
            Entry->second.emplace(S.Body());
        const auto Line = Entry->second->Find(Key);
        return Line ? ParseKeyLine(*Line) : std::nullopt;
    }

    // Readers ask for a section's keys one after another: the short section read last keeps its
    // key lines, so that it is parsed once. A section as read never changes; one that is written
    // to is found through its edits.
    std::optional<KeyLine> FindShort(const Section &S, std::string_view Key) {
        const uint32_t Position = PositionOf(S);
        if (FShortPosition != Position) {
            FShortPosition = Position;
            FShortKeys.clear();
            ForEachKeyLine(S.Body(), [this](std::string_view, const KeyLine &Parsed) {
                FShortKeys.push_back(Parsed);
                return true;
            });
        }
        for (const KeyLine &Line : FShortKeys)
            if (SameName(Line.Key, Key))
                return Line;
        return std::nullopt;
    }
};

} // namespace platform::detail
