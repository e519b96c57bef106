#include "ui/text.h"

#include <gtest/gtest.h>

namespace {

struct TBytesCase {
    const char *Bytes;
    const char16_t *Shown;
};

TEST(Text, BytesShowAsUtf8OrElseAsWindows1252) {
    const TBytesCase Cases[] = {
        {"Mum's birthday", u"Mum's birthday"},
        {"Caf\xc3\xa9 opened", u"Caf\u00e9 opened"},
        {"Caf\xe9 opened", u"Caf\u00e9 opened"},
        {"\x80 and \x9f", u"\u20ac and \u0178"},
        {"\x81\x8d\x8f\x90\x9d", u"\u0081\u008d\u008f\u0090\u009d"},
        {"\xc3", u"\u00c3"},
        {"", u""},
    };
    for (const TBytesCase &Case : Cases)
        EXPECT_EQ(ui::FromBytes(Case.Bytes), QString::fromUtf16(Case.Shown)) << Case.Bytes;
}

// Pieces read as their joined bytes: one piece that is not UTF-8 makes all of them Windows-1252.
TEST(Text, PiecesShowAsTheirJoinedBytes) {
    const auto ExpectAsJoined = [](std::initializer_list<std::string_view> Pieces) {
        std::string Joined;
        for (const std::string_view Piece : Pieces)
            Joined += Piece;
        EXPECT_EQ(ui::FromBytes(Pieces), ui::FromBytes(Joined)) << Joined;
    };
    ExpectAsJoined({"* ", "Caf\xc3\xa9", " (3)"});
    ExpectAsJoined({"* ", "Caf\xe9", " (3)"});
    ExpectAsJoined({"\xc3\xa9", "Caf\xe9"});
    ExpectAsJoined({"", "\xf0\x9f\x8e\x82", ""});
    ExpectAsJoined({});
}

TEST(Text, TextIsWrittenAsUtf8) {
    EXPECT_EQ(ui::ToBytes(QString::fromUtf16(u"\u20ac 5 Caf\u00e9")), "\xe2\x82\xac 5 Caf\xc3\xa9");
    EXPECT_EQ(ui::FromBytes(ui::ToBytes(QString::fromUtf16(u"\U0001F382 cake"))),
              QString::fromUtf16(u"\U0001F382 cake"));
}

// A text too long for a message or a field shows as its first 2,000 UTF-16 units, or one less
// where a pair of surrogates would be split.
TEST(Text, ALongTextShowsItsFirst2000Characters) {
    const QString Cake = QString::fromUtf16(u"\U0001F382");
    const QString Ellipsis = QChar(0x2026);
    const struct {
        QString Text, Shown;
    } Cases[] = {
        {"", ""},
        {QString(2000, 'a'), QString(2000, 'a')},
        {QString(2001, 'a'), QString(2000, 'a') + Ellipsis},
        {QString(1999, 'a') + Cake, QString(1999, 'a') + Ellipsis},
        {QString(1998, 'a') + Cake + "b", QString(1998, 'a') + Cake + Ellipsis},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(ui::ShownStart(Case.Text), Case.Shown) << Case.Text.size();
}

} // namespace
