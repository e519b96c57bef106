// The names under which saves in place keep a list's old content, as the user finds them in the
// state folder: the list's whole path with "%" and "/" written "%25" and "%2F", and from the
// second copy of a list on, its number and a dot in front.
#pragma once

#include <string>

namespace testutil {

inline std::string KeptCopyName(const std::string &List, int Number = 1) {
    std::string Name = Number == 1 ? "" : std::to_string(Number) + ".";
    for (const char C : List)
        Name += C == '%' ? "%25" : C == '/' ? "%2F" : std::string(1, C);
    return Name;
}

} // namespace testutil
