// A parsed INI file that is edited in place and written out whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/arena.h"
#include "platform/bulkallocator.h"
#include "platform/inifile.h"
#include "platform/initext.h"
#include "platform/nameindex.h"

namespace platform::detail {

// Sections longer than this get an index of their keys; shorter ones are scanned.
inline constexpr size_t IndexedSectionLines = 16;
inline constexpr size_t IndexedSectionBytes = 1024;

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
    void Erase(std::string_view SectionName);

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

    std::vector<std::string> SectionNames() const;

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

} // namespace platform::detail
