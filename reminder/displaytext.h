// The core's byte strings as the reminder shows them.
#pragma once

#include <QString>
#include <string>

namespace kisworth {

// UTF-8; a string that is not valid UTF-8 comes from the old code page 1252.
QString DisplayText(const std::string &Bytes);

} // namespace kisworth
