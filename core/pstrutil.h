// Byte-string routines: trims, character removal, digit test, case, padding.
#pragma once

#include <cstdint>
#include <string>

namespace Pstrutil {

std::string TrimLeft(std::string S);
std::string TrimRightCh(std::string S, char Ch);
std::string TrimRight(std::string S);
std::string TrimBoth(std::string S);
std::string RemoveCh(std::string S, char Ch);
bool IsAllDigits(const std::string &S);
char LowerCh(char Ch);
std::string ProperCase(std::string S);

// Nothing is ever cut off: a string at least Length long comes back unchanged.
std::string PadLeftCh(std::string S, int32_t Length, char Ch);
std::string PadLeft(std::string S, int32_t Length);
std::string PadRightCh(std::string S, int32_t Length, char Ch);
std::string PadRight(std::string S, int32_t Length);

} // namespace Pstrutil
