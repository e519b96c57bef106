// File names on a case-sensitive system for programs written for a case-blind one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The existing path that Name denotes when letter case is ignored, folder by folder, an
// exact match first; Name unchanged when nothing matches.
std::string ResolveFileName(std::string_view Name);

// Both resolve Name first.
bool FileExists(std::string_view Name);
bool IsReadOnlyPath(std::string_view Name);

// The folder part of Path with its closing "/", or empty.
std::string ExtractFilePath(std::string_view Path);
// The part after the last "/".
std::string ExtractFileName(std::string_view Path);

} // namespace platform
