// Reading one named section out of an ELF file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The contents of the first section called Name; nothing when the file cannot be read, is no
// ELF file of this machine's byte order, is damaged, or has no such section with contents.
std::optional<std::vector<uint8_t>> ReadElfSection(const std::string &FileName,
                                                   std::string_view Name);

} // namespace platform
