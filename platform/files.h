// Finding the file a name means when its letters may not match the disk in case: names come in
// capitals from the command line and from settings that other programs wrote. A name finds the
// file that differs from it only in case, the user's own spelling first; and a file's whole
// path as spelled on disk is the name that finds it again from any folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The existing path that Name denotes when letter case is ignored, folder by folder, an
// exact match first; Name unchanged when nothing matches. KeepSpelling tells how a name it
// kept resolves.
std::string ResolveFileName(std::string_view Name);

// Name is Given with its letters put in another case by the program itself. For the rest of
// the run, resolving Name gives the file that Given resolves to, so that the user's own
// spelling wins over a sibling spelled as Name; else a file that only Name finds (Given may
// lead through a folder that lacks it); else Given, for a file to come.
void KeepSpelling(std::string Name, std::string Given);
// Forgets every spelling kept.
void ForgetSpellingsForTest();

// The whole path, from the root, of the file that Name resolves to, without "." steps: a later
// start finds that very file from any current folder, whatever its siblings are called.
std::string PathOnDisk(std::string_view Name);

// Both resolve Name first.
bool FileExists(std::string_view Name);
bool IsReadOnlyPath(std::string_view Name);

// The folder part of Path with its closing "/", or empty.
std::string ExtractFilePath(std::string_view Path);
// The part after the last "/".
std::string ExtractFileName(std::string_view Path);

} // namespace platform
