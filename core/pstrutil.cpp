/*
 * Takes each string by value, changes that copy and returns it, so chained calls such as TrimBoth
 * pass one buffer along by moves. Case changes touch only the bytes that platform::IsAsciiUpper or
 * IsAsciiLower accept.
 */
#include "core/pstrutil.h"

#include <algorithm>

#include "platform/asciicase.h"

namespace Pstrutil {

std::string TrimLeft(std::string S) {
    // Only blanks are trimmed, not tabs; a string of nothing but blanks gives npos and is erased
    // whole.
    const size_t First = S.find_first_not_of(' ');
    S.erase(0, First == std::string::npos ? S.size() : First);
    return S;
}

std::string TrimRightCh(std::string S, char Ch) {
    while (!S.empty() && S.back() == Ch)
        S.pop_back();
    return S;
}

std::string TrimRight(std::string S) {
    return TrimRightCh(std::move(S), ' ');
}

std::string TrimBoth(std::string S) {
    return TrimLeft(TrimRight(std::move(S)));
}

std::string RemoveCh(std::string S, char Ch) {
    S.erase(std::remove(S.begin(), S.end(), Ch), S.end());
    return S;
}

bool IsAllDigits(const std::string &S) {
    return !S.empty() &&
           std::all_of(S.begin(), S.end(), [](char Ch) { return Ch >= '0' && Ch <= '9'; });
}

char LowerCh(char Ch) {
    return platform::AsciiLower(Ch);
}

// Any byte that is neither an upper nor a lower case letter starts a new word, so digits and
// apostrophes split words: "o'neil 2nd" becomes "O'Neil 2Nd".
std::string ProperCase(std::string S) {
    bool WordStart = true;
    for (char &Ch : S) {
        if (platform::IsAsciiUpper(Ch)) {
            if (!WordStart)
                Ch = LowerCh(Ch);
            WordStart = false;
        } else if (platform::IsAsciiLower(Ch)) {
            if (WordStart)
                Ch = platform::AsciiUpper(Ch);
            WordStart = false;
        } else {
            WordStart = true;
        }
    }
    return S;
}

std::string PadLeftCh(std::string S, int32_t Length, char Ch) {
    // A Length of zero or less, or one not above the current size, returns S untouched; "7" padded
    // to 3 with '0' gives "007".
    if (Length > 0 && S.size() < static_cast<size_t>(Length))
        S.insert(0, static_cast<size_t>(Length) - S.size(), Ch);
    return S;
}

std::string PadLeft(std::string S, int32_t Length) {
    return PadLeftCh(std::move(S), Length, ' ');
}

std::string PadRightCh(std::string S, int32_t Length, char Ch) {
    if (Length > 0 && S.size() < static_cast<size_t>(Length))
        S.append(static_cast<size_t>(Length) - S.size(), Ch);
    return S;
}

std::string PadRight(std::string S, int32_t Length) {
    return PadRightCh(std::move(S), Length, ' ');
}

} // namespace Pstrutil
