/*
 * Keeps a search position between calls and walks the anniversaries month by month to find the
 * next one whose text matches the Find dialog's criteria. SearchFirst resets the position to
 * January and calls SearchNext. SearchNext resumes after SearchItem in SearchMonth and moves on to
 * the next month each time one runs out. MatchText reads the search text and both options straight
 * from frmFind, so that dialog must exist before any search. ForgetItem, ItemMoved and ForgetItems
 * adjust the shared position when the month lists change under it.
 */
#include "configurator/dofind.h"

#include <QCheckBox>
#include <QLineEdit>

#include "configurator/find.h"
#include "core/evntlist.h"
#include "platform/asciicase.h"
#include "ui/text.h"

namespace tolbrane::Dofind {

uint16_t SearchMonth = 1;
TEventItem *SearchItem = nullptr;

namespace {

// Only 'a' to 'z' change, so positions stay those of the original text.
QString AsciiUpper(QString Text) {
    for (QChar &Ch : Text)
        Ch = QChar(platform::AsciiUpper(Ch.unicode()));
    return Text;
}

bool IsLetter(QChar Ch) {
    return platform::IsAsciiUpper(Ch.unicode()) || platform::IsAsciiLower(Ch.unicode());
}

} // namespace

void Initialize() {
    SearchMonth = 1;
    SearchItem = nullptr;
}

// Only the first occurrence is tested against the whole-word rule. For example, Wanted "ann" in
// Subject "Joanne" is found at index 2, but the letter 'o' before it rejects the match.
int32_t MatchText(const std::string &Text) {
    const QString Wanted = frmFind->cboSearchString->text();
    const QString Subject = ui::FromBytes(Text);
    if (Wanted.isEmpty() || Subject.isEmpty())
        return 0;
    const qsizetype Index = frmFind->chkMatchCase->isChecked()
                                ? Subject.indexOf(Wanted)
                                : AsciiUpper(Subject).indexOf(AsciiUpper(Wanted));
    if (Index < 0)
        return 0;
    if (frmFind->chkWholeWords->isChecked()) {
        const qsizetype After = Index + Wanted.size();
        if (Index > 0 && IsLetter(Subject[Index - 1]))
            return 0;
        if (After < Subject.size() && IsLetter(Subject[After]))
            return 0;
    }
    // Adding 1 keeps 0 free for "no match". For example, "Bob" at the start of "Bob's party" gives
    // index 0 and returns 1.
    return static_cast<int32_t>(Index + 1);
}

bool SearchFirst() {
    SearchMonth = 1;
    SearchItem = nullptr;
    return SearchNext();
}

bool SearchNext() {
    bool Found = false;
    // Each month that yields nothing advances SearchMonth, so a failed search leaves it at 13 with
    // SearchItem nullptr.
    while (SearchMonth <= 12 && !Found) {
        const TMyLinkList *Month = EventsList->Months[SearchMonth];
        // Starting from the last anniversary found makes the first Iterate step past it, so the
        // same anniversary is not reported twice.
        TListNode *Cursor = SearchItem;
        if (!SearchItem)
            Month->StartIteration(Cursor);
        while (!Found && Month->Iterate(Cursor))
            Found = MatchText(static_cast<TEventItem *>(Cursor)->EventText) > 0;
        // The cursor is stored whether or not it found a match; a miss then resets it below.
        SearchItem = static_cast<TEventItem *>(Cursor);
        if (!Found) {
            ++SearchMonth;
            SearchItem = nullptr;
        }
    }
    return Found;
}

void ForgetItem(const TEventItem *Item) {
    if (Item && Item == SearchItem)
        SearchItem = nullptr;
}

void ItemMoved(const TEventItem *Item, TEventItem *Previous) {
    // Item->Prev still equal to Previous means the item kept its place, so the position stays
    // valid.
    if (Item && Item == SearchItem && Item->Prev != Previous)
        SearchItem = Previous;
}

void ForgetItems() {
    SearchItem = nullptr;
}

} // namespace tolbrane::Dofind
