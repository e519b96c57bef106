#include "reminder/forthcoming.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "reminder/nearestday.h"

namespace kisworth {

using namespace std::chrono;

namespace {

// Frac × Avail taken exactly, then rounded to the nearest integer, an exact half to even.
// Frac is a share of two 32-bit counts: 0, or between 2^-32 and 1, so 53 + 32 bits suffice.
int32_t RoundedShare(double Frac, int32_t Avail) {
    int Exponent = 0;
    const auto Mantissa = static_cast<int64_t>(std::ldexp(std::frexp(Frac, &Exponent), 53));
    const __int128 Scaled = static_cast<__int128>(Mantissa) * Avail;
    const int Shift = 53 - Exponent; // Frac × Avail = Scaled / 2^Shift
    __int128 Whole = Scaled >> Shift;
    const __int128 Rest = Scaled - (Whole << Shift);
    const __int128 Half = static_cast<__int128>(1) << (Shift - 1);
    if (Rest > Half || (Rest == Half && (Whole & 1) != 0))
        ++Whole;
    return static_cast<int32_t>(Whole);
}

// The list's cursor stepped by the links: within a month a step follows the node instead of
// counting positions, and the list's own step crosses into another month. The node lives for
// one choice, over which the list does not change.
class TCalendarWalk {
public:
    TCalendarWalk(TEventsList &List, TEventItem *Start) : FList(List), FNode(Start) {}

    TEventItem *Next() {
        if (FNode->Next == nullptr)
            return At(FList.NextEvent());
        ++FList.CurIndex;
        return At(FNode->Next);
    }
    TEventItem *Prev() {
        if (FNode->Prev == nullptr)
            return At(FList.PrevEvent());
        --FList.CurIndex;
        return At(FNode->Prev);
    }

private:
    TEventsList &FList;
    TListNode *FNode;

    TEventItem *At(TListNode *Node) {
        FNode = Node;
        return static_cast<TEventItem *>(Node);
    }
};

// Item is the cursor's anniversary, of the cursor's month. An earlier line counts the age
// reached at its latest occurrence, the others the age their next occurrence brings.
TForthcomingLine LineOf(const TEventsList &List, TEventItem *Item, TLineKind Kind,
                        TDateTime Today) {
    TForthcomingLine Line{Item, List.CurMonth, Kind, std::nullopt};
    if (Item->OrigYear >= 0) {
        const int32_t Year = Kind == lkEarlier
                                 ? TEventsList::PrevYearFor(Line.Month, Item->DayNumber, Today)
                                 : NextYearOf(Line.Month, *Item, Today);
        Line.Age = Year - Item->OrigYear;
    }
    Item->Shown = true;
    return Line;
}

} // namespace

void SplitCounts(int32_t &Prior, int32_t &Next, int32_t Avail) {
    double FracPrior = 0.5;
    double FracNext = 0.5;
    if (Prior < Next) {
        FracPrior = static_cast<double>(Prior) / (static_cast<double>(Prior) + Next);
        FracNext = 1 - FracPrior;
    } else if (Next < Prior) {
        FracNext = static_cast<double>(Next) / (static_cast<double>(Prior) + Next);
        FracPrior = 1 - FracNext;
    }
    Prior = RoundedShare(FracPrior, Avail);
    Next = RoundedShare(FracNext, Avail);
}

// Every step goes through the list's cursor, whose month is the current anniversary's, and
// follows the links, so no anniversary is looked up by position or searched for in the months.
TForthcoming ChooseForthcoming(TEventsList &List, TDateTime Today, int32_t Prior, int32_t Next) {
    TForthcoming Chosen;
    TEventItem *Current = FindNextOn(List, Today);
    if (Current == nullptr)
        return Chosen;
    const int32_t FMonth = List.CurMonth;
    const local_days Target = NextOccurrence(FMonth, *Current, Today);
    // Counted by date, so an anniversary moved onto the next date (29 February in a common
    // year) is not also offered as an earlier or later one.
    int32_t Same = 0;
    for (const TListNode *X = List.Months[FMonth]->Head; X != nullptr; X = X->Next)
        Same += NextOccurrence(FMonth, *static_cast<const TEventItem *>(X), Today) == Target;

    Prior = std::max(Prior, 0);
    Next = std::max(Next, 0);
    const int32_t Avail = List.EventCount() - Same;
    if (Avail < int64_t{Prior} + Next)
        SplitCounts(Prior, Next, Avail);

    TCalendarWalk Walk(List, Current);
    const TEventItem *First = nullptr;
    if (Prior > 0) {
        for (int32_t I = 0; I < Prior; ++I)
            Current = Walk.Prev();
        First = Current;
    }
    const auto Take = [&](TLineKind Kind) {
        Chosen.Lines.push_back(LineOf(List, Current, Kind, Today));
        Current = Walk.Next();
    };
    for (int32_t I = 0; I < Prior; ++I)
        Take(lkEarlier);
    // The test of Shown ends the run when every anniversary falls on the next date.
    while (NextOccurrence(List.CurMonth, *Current, Today) == Target && !Current->Shown)
        Take(lkNext);
    // Later lines stop at the first earlier one, which a rounded-up share could reach.
    for (int32_t I = 0; I < Next && Current != First; ++I)
        Take(lkLater);
    Chosen.DaysToGo = Dateutil::DaysBetween(TDateTime{Target}, Today);
    return Chosen;
}

} // namespace kisworth
