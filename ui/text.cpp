/*
 * Converts between byte strings and QString. FromBytes decodes the pieces as UTF-8 into one
 * preallocated buffer; if any byte is invalid, it rewrites that buffer from its start as
 * Windows-1252, one unit per byte. The other functions use UTF-8 or Qt's file-name encoding, or
 * cut long text for display.
 */
#include "ui/text.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace ui {

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their control-code value.
constexpr std::array<char16_t, 32> High1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// N bytes give exactly N units; returns the position after the last one written.
QChar *AppendWindows1252(QChar *Out, std::string_view Bytes) {
    for (const char C : Bytes) {
        const auto B = static_cast<unsigned char>(C);
        *Out++ = QChar(B >= 0x80 && B <= 0x9F ? High1252[B - 0x80] : char16_t(B));
    }
    return Out;
}

} // namespace

QString FromBytes(const std::string &Bytes) {
    return FromBytes({std::string_view(Bytes)});
}

QString FromBytes(std::initializer_list<std::string_view> Pieces) {
    // Stateless, so a character split across two pieces counts as an error rather than being
    // carried over.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype Length = 0;
    for (const std::string_view Piece : Pieces)
        Length += static_cast<qsizetype>(Piece.size());
    // Room for either reading, reserved at once: growing by resize alone would round the block
    // up to a power of two.
    QString Result;
    Result.reserve(std::max(Length, Decoder.requiredSpace(Length)));
    // Sizing to the capacity lets the decoder write through data(); truncate then trims the string
    // to what was written.
    Result.resize(Result.capacity());
    QChar *Out = Result.data();
    for (const std::string_view Piece : Pieces)
        Out = Decoder.appendToBuffer(Out, QByteArrayView(Piece.data(), Piece.size()));
    if (Decoder.hasError()) {
        Out = Result.data();
        for (const std::string_view Piece : Pieces)
            Out = AppendWindows1252(Out, Piece);
    }
    Result.truncate(Out - Result.constData());
    return Result;
}

std::string ToBytes(const QString &Text) {
    return Text.toUtf8().toStdString();
}

QString ShownStart(const QString &Text) {
    constexpr qsizetype Longest = 2000;
    if (Text.size() <= Longest)
        return Text;
    // If index 1999 holds a high surrogate, only 1999 units are kept, so the pair stays whole.
    const qsizetype Cut = Text[Longest - 1].isHighSurrogate() ? Longest - 1 : Longest;
    return Text.first(Cut) + QChar(0x2026);
}

std::string ToFileName(const QString &Name) {
    return QFile::encodeName(Name).toStdString();
}

QString FromFileName(const std::string &Name) {
    return QFile::decodeName(QByteArray(Name.data(), static_cast<qsizetype>(Name.size())));
}

} // namespace ui
