/*
 * Builds the section table from the bytes read and keeps it consistent as sections are erased.
 * Parse splits the text at header lines into sections whose bodies stay views into those bytes.
 * AddSection indexes each name and chains later sections of that name behind the first, so erasure
 * follows one chain.
 */
#include "platform/inimodel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// Headers are found by their "[", so the lines between them are passed over at memchr speed.
void Model::Parse() {
    FParsed = true;
    const std::string_view Text(FText.data(), FText.size());
    FLineEnd = LineEndFor(Text);
    FMark = LeadingMark(Text);
    FSections.emplace_back().Start = Text.data() + FMark.size();
    // Section 0 holds the lines before any header; being shadowed, no name lookup ever returns it.
    FSections.back().Shadowed = true;
    if (Text.size() > UINT32_MAX) {
        Unreadable = true; // beyond what the offsets hold; never replace it by a part
        return;
    }
    // A "[" bounds the number of sections; reserving spares the copies of growing.
    size_t Brackets = 0;
    for (size_t Pos = Text.find('['); Pos != std::string_view::npos; Pos = Text.find('[', Pos + 1))
        ++Brackets;
    FSections.reserve(Brackets + 1);
    FIndex.Reserve(Brackets);
    size_t BodyStart = FMark.size();
    for (size_t Pos = Text.find('['); Pos != std::string_view::npos; Pos = Text.find('[', Pos)) {
        size_t Start = Pos;
        while (Start > 0 && IsBlank(Text[Start - 1]))
            --Start;
        // A "[" counts only where blanks alone stand between it and the line start or the
        // byte-order mark; any other belongs to a key line.
        if (Start > FMark.size() && !IsLineEnd(Text[Start - 1])) {
            ++Pos;
            continue;
        }
        const size_t End = LineEnd(Text, Pos);
        const std::string_view Line = Text.substr(Start, End - Start);
        if (const auto Name = HeaderName(Line)) {
            // The section before ends where this header's line begins: with no mark, "a=1\n[S]\n"
            // gives section 0 a body of 4 bytes.
            FSections.back().BodySize = static_cast<uint32_t>(Start - BodyStart);
            AddSection(Line, *Name);
            BodyStart = End;
        }
        Pos = End;
    }
    FSections.back().BodySize = static_cast<uint32_t>(Text.size() - BodyStart);
}

void Model::AddSection(std::string_view Header, std::string_view Name) {
    const auto Index = static_cast<uint32_t>(FSections.size());
    Section &S = NewSection(Header, Name);
    const uint32_t First = FIndex.Add(Name, Index, SectionNameOf{FSections});
    // For [A] at 1, 3 and 5, this links 1 to 3, then 3 to 5, and the head's LastSameName makes
    // each link one step.
    if (First != Index) {
        S.Shadowed = true;
        Section &Head = FSections[First];
        FSections[static_cast<size_t>(Head.LastSameName < 0 ? First : Head.LastSameName)]
            .NextSameName = static_cast<int32_t>(Index);
        Head.LastSameName = static_cast<int32_t>(Index);
    }
}

void Model::Erase(std::string_view SectionName) {
    const auto First = FIndex.Remove(Trim(SectionName), SectionNameOf{FSections});
    if (First)
        EraseAllNamedAs(*First);
}

void Model::EraseAllNamedAs(uint32_t First) {
    for (int32_t I = static_cast<int32_t>(First); I >= 0;) {
        Section &S = FSections[static_cast<size_t>(I)];
        S.Erased = true;
        S.Changed.reset();
        FKeyOffsets.erase(static_cast<uint32_t>(I));
        I = S.NextSameName;
    }
    // The remembered position may name an erased section, so lookups start again from the index.
    FLastFound.reset();
    Dirty = true;
}

std::vector<std::string> Model::SectionNames() const {
    // Position 0 has no name and is skipped; shadowed duplicates stay in.
    std::vector<std::string> Names;
    for (size_t I = 1; I < FSections.size(); ++I)
        if (!FSections[I].Erased)
            Names.emplace_back(FSections[I].Name());
    return Names;
}

} // namespace platform::detail
