/*
 * Decodes the bytes as UTF-8. When any sequence is invalid, it decodes the whole string again, one
 * byte per character, through the code-page table.
 */
#include "reminder/displaytext.h"

#include <QStringDecoder>
#include <array>

namespace kisworth {

namespace {

// Code page 1252 differs from Latin-1 only in 0x80 to 0x9F; its five holes stay as they are.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(const std::string &Bytes) {
    QString Text;
    Text.reserve(static_cast<qsizetype>(Bytes.size()));
    for (const char Ch : Bytes) {
        const auto Byte = static_cast<unsigned char>(Ch);
        // Bytes 0x80 to 0x9F go through the table; every other byte keeps its value as the code
        // point. A lone 0xE9, which is invalid as UTF-8, becomes U+00E9.
        Text += QChar(Byte >= 0x80 && Byte < 0xA0 ? Cp1252High[Byte - 0x80] : char16_t{Byte});
    }
    return Text;
}

} // namespace

QString DisplayText(const std::string &Bytes) {
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    return Utf8.hasError() ? FromCp1252(Bytes) : Text;
}

} // namespace kisworth
