// Text between the core's byte strings and Qt.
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
// A file name for the core, and back, in the system's file-name encoding.
std::string ToFileName(const QString &Name);
QString FromFileName(const std::string &Name);

} // namespace ui
