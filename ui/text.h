// Text between the core's byte strings and Qt, and how much of a long one is shown.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ui {

// UTF-8; bytes that are not valid UTF-8 are read as Windows-1252.
QString FromBytes(const std::string &Bytes);
// FromBytes of the pieces joined, each piece whole characters. They are converted straight into
// the result, so a long piece is copied once.
QString FromBytes(std::initializer_list<std::string_view> Pieces);
// UTF-8.
std::string ToBytes(const QString &Text);
// Text whole, or when it is too long to show whole in a message or a field, its first 2,000
// UTF-16 units (about what a message box of a screen's height holds; a pair of surrogates is
// not split) and an ellipsis. Qt lays out a text whole, at hundreds of bytes per character in
// a message box.
QString ShownStart(const QString &Text);
// A file name for the core, and back, in the system's file-name encoding.
std::string ToFileName(const QString &Name);
QString FromFileName(const std::string &Name);

} // namespace ui
