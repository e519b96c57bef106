// ASCII letter case, the one case rule of names and search texts: only A to Z and a to z
// change, every other byte or code unit stays, so that lengths and positions are kept and a
// byte of a multi-byte character never matches a letter.
#pragma once

#include <algorithm>
#include <concepts>
#include <string_view>

namespace platform {

template <std::integral Char> constexpr bool IsAsciiUpper(Char Ch) {
    return Ch >= Char('A') && Ch <= Char('Z');
}

template <std::integral Char> constexpr bool IsAsciiLower(Char Ch) {
    return Ch >= Char('a') && Ch <= Char('z');
}

template <std::integral Char> constexpr Char AsciiLower(Char Ch) {
    return IsAsciiUpper(Ch) ? static_cast<Char>(Ch + ('a' - 'A')) : Ch;
}

template <std::integral Char> constexpr Char AsciiUpper(Char Ch) {
    return IsAsciiLower(Ch) ? static_cast<Char>(Ch - ('a' - 'A')) : Ch;
}

// Equal but for ASCII case.
constexpr bool SameAsciiText(std::string_view A, std::string_view B) {
    return std::ranges::equal(A, B, [](char X, char Y) { return AsciiLower(X) == AsciiLower(Y); });
}

} // namespace platform
