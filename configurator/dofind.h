// The search engine of Find and Find Next: the search position and the text match.
#pragma once

#include <cstdint>
#include <string>

class TEventItem;

namespace tolbrane::Dofind {

// The month being searched, 1 to 13 (13: past December), and the anniversary found last in
// it, or nullptr to start at the month's first anniversary. The position owns nothing.
extern uint16_t SearchMonth;
extern TEventItem *SearchItem;

// Unit initialisation: the position (1, nullptr). Called once at start-up.
void Initialize();

// 0 when Text does not match the Find dialog's current criteria, else the 1-based position
// (in characters) of the first occurrence of the search text.
int32_t MatchText(const std::string &Text);

// Searches from the first anniversary of January.
bool SearchFirst();
// Searches on from the position up to December; on failure the position is (13, nullptr).
bool SearchNext();

// An anniversary about to be freed: a position at it goes back to the start of its month.
void ForgetItem(const TEventItem *Item);
// Item has just been moved within its month from its place after Previous (nullptr: it was
// first). A position at it goes back to Previous unless it stayed in that place, so that the
// search goes on with the anniversaries that followed it there.
void ItemMoved(const TEventItem *Item, TEventItem *Previous);
// The whole list is being replaced: the search goes on from the start of SearchMonth.
void ForgetItems();

} // namespace tolbrane::Dofind
