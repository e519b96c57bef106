// The lines of an INI file: headers, keys and values as read, and values as written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

inline bool IsBlank(char Ch) {
    return Ch == ' ' || Ch == '\t';
}

inline std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// A line without its line end: LF, CRLF or a lone CR.
inline std::string_view Content(std::string_view Line) {
    if (!Line.empty() && Line.back() == '\n')
        Line.remove_suffix(1);
    if (!Line.empty() && Line.back() == '\r')
        Line.remove_suffix(1);
    return Line;
}

// The name of a "[name]" line.
inline std::optional<std::string_view> HeaderName(std::string_view Line) {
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
inline std::optional<KeyLine> ParseKeyLine(std::string_view Line) {
    const std::string_view Text = Content(Line);
    const size_t Equals = Text.find('=');
    if (Equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view Key = Trim(Text.substr(0, Equals));
    if (!Key.empty() && Key.front() == ';')
        return std::nullopt;
    return KeyLine{Key, Text.substr(Equals + 1)};
}

inline std::string_view Unquote(std::string_view Value) {
    Value = Trim(Value);
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
        Value.back() == Value.front())
        return Value.substr(1, Value.size() - 2);
    return Value;
}

// Two scans at memchr speed; find_first_of would look each character up in the set.
inline bool HasLineBreak(std::string_view S) {
    return S.find('\n') != std::string_view::npos || S.find('\r') != std::string_view::npos;
}

// Reading trims blanks and tabs and takes off one pair of quotes: such values need a pair more.
inline bool NeedsQuotes(std::string_view Value) {
    if (Value.empty())
        return false;
    const bool LooksQuoted = Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
                             Value.back() == Value.front();
    return LooksQuoted || IsBlank(Value.front()) || IsBlank(Value.back());
}

// Line breaks become blanks so that a value cannot start a line.
inline std::string_view EncodeValue(std::string_view Value, std::string &Scratch) {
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

inline int DigitValue(char Ch, int Base) {
    int Digit = 99;
    if (Ch >= '0' && Ch <= '9')
        Digit = Ch - '0';
    else if (Ch >= 'a' && Ch <= 'f')
        Digit = Ch - 'a' + 10;
    else if (Ch >= 'A' && Ch <= 'F')
        Digit = Ch - 'A' + 10;
    return Digit < Base ? Digit : -1;
}

inline std::optional<int32_t> ParseInt32(std::string_view S) {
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

// Just past the line end that starts at At: LF, CRLF or a lone CR, as editors of every kind
// write them.
inline size_t PastLineEnd(std::string_view Text, size_t At) {
    return At + (Text[At] == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n' ? 2 : 1);
}

inline bool IsLineEnd(char Ch) {
    return Ch == '\n' || Ch == '\r';
}

// Just past the line end of the line that holds Pos, or the end of the text. The search goes
// through windows that double, and looks for a CR only before the first LF, so that a line
// costs about its own length at memchr speed whatever its line ends.
inline size_t LineEnd(std::string_view Text, size_t Pos) {
    for (size_t Window = 128; Pos < Text.size(); Pos += Window, Window *= 2) {
        const std::string_view Part = Text.substr(Pos, Window);
        const size_t LF = Part.find('\n');
        const size_t Break = std::min(LF, Part.substr(0, LF).find('\r'));
        if (Break != std::string_view::npos)
            return PastLineEnd(Text, Pos + Break);
    }
    return Text.size();
}

// Editors on every system may open a UTF-8 file with a byte-order mark; it belongs to no line.
inline std::string_view LeadingMark(std::string_view Text) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    return Text.starts_with(ByteOrderMark) ? Text.substr(0, ByteOrderMark.size())
                                           : std::string_view();
}

// The line end that lines added to Text take, so that a file keeps one kind: that of its first
// line, LF when it has none.
inline std::string_view LineEndFor(std::string_view Text) {
    const std::string_view First = Text.substr(0, LineEnd(Text, 0));
    if (First.ends_with("\r\n"))
        return "\r\n";
    return First.ends_with('\r') ? "\r" : "\n";
}

// The start of the line that holds Pos, not before From; the way back covers only a key.
inline size_t LineStart(std::string_view Text, size_t From, size_t Pos) {
    while (Pos > From && !IsLineEnd(Text[Pos - 1]))
        --Pos;
    return Pos;
}

// Each key line of Text with its line end, in order, while Each returns true. Only lines with a
// "=" can hold a key, so all others are passed over at memchr speed, however many there are.
template <class Visit> void ForEachKeyLine(std::string_view Text, const Visit &Each) {
    for (size_t Pos = 0; Pos < Text.size();) {
        const size_t Equals = Text.find('=', Pos);
        if (Equals == std::string_view::npos)
            return;
        const size_t Start = LineStart(Text, Pos, Equals);
        Pos = LineEnd(Text, Equals);
        const std::string_view Line = Text.substr(Start, Pos - Start);
        if (const auto Parsed = ParseKeyLine(Line); Parsed && !Each(Line, *Parsed))
            return;
    }
}

} // namespace platform::detail
