/*
 * Holds the anniversaries in twelve linked lists indexed by month 1 to 12 and keeps them in an INI
 * file. Each month's section lists ids under keys "1" to NumberOfItems, and each id names a
 * section holding DayNumber, EventText and OrigYear. LoadFromFile appends items in key order and
 * then sorts each month by day. Save erases the old month and item sections and rewrites them
 * under fresh random five-hex-digit ids, using TIdSet to avoid every section name still in the
 * file. FindNext sets a cursor of month and index, which NextEvent and PrevEvent move around the
 * year, wrapping at its ends.
 */
#include "core/evntlist.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/inifile.h"

using namespace std::chrono;

TEventsList *EventsList = nullptr;

namespace {

const char *const NumberOfItems = "NumberOfItems";

// A month outside 1 to 12 leaves the name empty.
std::string MonthSection(int32_t Month) {
    std::string Name;
    Dateutil::MonthName(static_cast<uint8_t>(Month), Name);
    return Name;
}

// The ids of month sections, with the memory for reading them kept from month to month.
class TMonthIds {
public:
    // Keys "1" to N of the section with their values, in key order, valid until the next call.
    // Bounded by the keys the file holds, not by N, so a huge "NumberOfItems" costs nothing.
    const std::vector<std::pair<int32_t, std::string>> &Read(platform::TIniFile &Ini,
                                                             const std::string &Section) {
        // A missing count reads as 0, which gives an empty list.
        const int32_t N = Ini.ReadInteger(Section, NumberOfItems, 0);
        FIds.clear();
        if (N < 1)
            return FIds;
        // Keeps only canonical keys from 1 to N. For example, with N=3 the keys "1", "02" and "5"
        // keep only "1".
        Ini.ReadSection(Section, [&](std::string_view Ident, std::string_view Value) {
            if (const int32_t K = Position(Ident); K >= 1 && K <= N)
                FIds.emplace_back(K, Value);
        });
        // A key given twice reads as its first.
        const auto ByKey = [](const auto &A, const auto &B) { return A.first < B.first; };
        // A file already in key order skips the sort. stable_sort keeps duplicates in the order
        // they were read.
        if (!std::is_sorted(FIds.begin(), FIds.end(), ByKey))
            std::stable_sort(FIds.begin(), FIds.end(), ByKey);
        const auto SameKey = [](const auto &A, const auto &B) { return A.first == B.first; };
        // unique keeps the first of each run of equal keys, which is the first one read.
        FIds.erase(std::unique(FIds.begin(), FIds.end(), SameKey), FIds.end());
        return FIds;
    }

private:
    std::vector<std::pair<int32_t, std::string>> FIds;

    // The number a key written as one names, or 0.
    static int32_t Position(std::string_view Key) {
        int32_t K = 0;
        // A leading zero, trailing text or a value out of range all give 0; "-1" parses but is
        // dropped by the K >= 1 check.
        const auto [End, Error] = std::from_chars(Key.data(), Key.data() + Key.size(), K);
        const bool Canonical = Error == std::errc() && End == Key.data() + Key.size() &&
                               !Key.empty() && Key.front() != '0';
        return Canonical ? K : 0;
    }
};

int HexDigit(char Ch) {
    if (Ch >= '0' && Ch <= '9')
        return Ch - '0';
    if (Ch >= 'A' && Ch <= 'F')
        return Ch - 'A' + 10;
    if (Ch >= 'a' && Ch <= 'f')
        return Ch - 'a' + 10;
    return -1;
}

year_month_day DateParts(TDateTime Date) {
    return year_month_day{floor<days>(Date)};
}

// The item's month and day against the date's: negative before, 0 on it, positive after.
int32_t CompareToDate(int32_t Month, uint8_t Day, TDateTime Date) {
    // For example, month 3 and day 5 against 10 March gives -1.
    const year_month_day Parts = DateParts(Date);
    const auto DateMonth = static_cast<int32_t>(static_cast<unsigned>(Parts.month()));
    const auto DateDay = static_cast<int32_t>(static_cast<unsigned>(Parts.day()));
    if (Month != DateMonth)
        return Month < DateMonth ? -1 : 1;
    return Day < DateDay ? -1 : (Day > DateDay ? 1 : 0);
}

// The month's section first, then a section per anniversary: the layout that writing key by
// key into the erased file leaves.
void WriteMonth(platform::TIniFile &Ini, TEventsList &List, int32_t Month, TIdSet &Taken) {
    // Clear guarantees that every month from 1 to 12 points at a list.
    const TMyLinkList &Items = *List.Months[Month];
    std::vector<std::string> Ids, Positions;
    Ids.reserve(static_cast<size_t>(Items.Count));
    Positions.reserve(Ids.capacity());
    // One id is drawn per node in list order, so Ids[K] belongs to the K-th node of the second
    // walk below.
    for (const TListNode *X = Items.Head; X != nullptr; X = X->Next) {
        Ids.push_back(List.UniqueId(Taken));
        Positions.push_back(std::to_string(Ids.size()));
    }
    const std::string Count = std::to_string(Ids.size());
    // NumberOfItems comes first in the section, followed by keys "1" to n.
    std::vector<platform::TIniValue> Values{{NumberOfItems, Count}};
    Values.reserve(Ids.size() + 1);
    for (size_t K = 0; K < Ids.size(); ++K)
        Values.push_back({Positions[K], Ids[K]});
    Ini.WriteSection(MonthSection(Month), Values);

    size_t K = 0;
    for (const TListNode *X = Items.Head; X != nullptr; X = X->Next) {
        const auto *Item = static_cast<const TEventItem *>(X);
        const std::string Day = std::to_string(Item->DayNumber);
        const std::string Year = std::to_string(Item->OrigYear);
        const platform::TIniValue Keys[] = {
            {"DayNumber", Day}, {"EventText", Item->EventText}, {"OrigYear", Year}};
        // Each item gets its own section, named by its id.
        Ini.WriteSection(Ids[K++], Keys);
    }
}

} // namespace

int32_t TMyLinkList::Compare(const TListNode *A, const TListNode *B) const {
    const uint8_t DayA = static_cast<const TEventItem *>(A)->DayNumber;
    const uint8_t DayB = static_cast<const TEventItem *>(B)->DayNumber;
    // Orders by day only; two items on the same day compare as 0.
    return DayA < DayB ? -1 : (DayA > DayB ? 1 : 0);
}

TEventsList::TEventsList() {
    // Clear allocates the twelve lists.
    Clear();
}

TEventsList::~TEventsList() {
    // Slot 0 is never allocated, so only 1 to 12 are freed.
    for (int32_t M = 1; M <= 12; ++M)
        delete Months[M];
}

void TEventsList::Clear() {
    for (int32_t M = 1; M <= 12; ++M) {
        delete Months[M];
        // Each month gets a new empty list, and the cleared FileName makes DisplayName report
        // Untitled.
        Months[M] = new TMyLinkList;
    }
    Modified = false;
    FileName.clear();
}

std::string TEventsList::DisplayName() const {
    return FileName.empty() ? Untitled : FileName;
}

std::string TEventsList::PathOnDisk() const {
    return FileName.empty() ? std::string() : platform::PathOnDisk(FileName);
}

void TEventsList::LoadFromFile(const std::string &Name) {
    // Earlier items are dropped before any reading starts.
    Clear();
    FileName = Name;
    platform::TIniFile Ini(Name);
    Ini.Batch([&] {
        // One reader is shared across all twelve months so its vector memory is reused.
        TMonthIds Ids;
        for (int32_t M = 1; M <= 12; ++M)
            for (const auto &[K, Id] : Ids.Read(Ini, MonthSection(M))) {
                if (Id.empty())
                    continue;
                auto *Item = new TEventItem;
                // A missing day reads as 1. The cast keeps the low eight bits, so 257 reads as 1.
                Item->DayNumber = static_cast<uint8_t>(Ini.ReadInteger(Id, "DayNumber", 1));
                Item->EventText = Ini.ReadString(Id, "EventText", "");
                // A missing year reads as -1.
                Item->OrigYear = Ini.ReadInteger(Id, "OrigYear", -1);
                Months[M]->InsertAfter(Months[M]->Tail, Item);
            }
    });
    // Sorted once, not added at their places one by one: that walk is quadratic in a month whose
    // keys run far from day order.
    for (int32_t M = 1; M <= 12; ++M)
        Months[M]->Sort();
}

void TEventsList::Save() {
    platform::TIniFile Ini(FileName);
    Ini.Batch([&] {
        TMonthIds Ids;
        for (int32_t M = 1; M <= 12; ++M) {
            const std::string Section = MonthSection(M);
            // Only the id sections listed under the month are erased, so unrelated sections
            // survive.
            for (const auto &[K, Id] : Ids.Read(Ini, Section))
                Ini.EraseSection(Id);
            Ini.EraseSection(Section);
        }
        // A new id must not fall into a section that stays, or the next save would erase it.
        TIdSet Taken;
        // Every surviving section name is seeded, but Insert records only names of five hex
        // digits.
        for (const std::string &Section : Ini.ReadSections())
            Taken.Insert(Section);
        for (int32_t M = 1; M <= 12; ++M)
            WriteMonth(Ini, *this, M, Taken);
    });
    Modified = false;
}

// Five hexadecimal digits out of one draw of twenty bits.
std::string TEventsList::NewId() {
    // Seeded once per run.
    static std::mt19937 Random{std::random_device{}()};
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::uniform_int_distribution<uint32_t> Pick(0, 0xFFFFF);
    uint32_t Bits = Pick(Random);
    std::string Id(5, '0');
    // Filled from the last digit back. For example, Bits 0xA3F07 gives "A3F07".
    for (int I = 4; I >= 0; --I, Bits >>= 4)
        Id[static_cast<size_t>(I)] = Digits[Bits & 15];
    return Id;
}

std::string TEventsList::UniqueId(TIdSet &Taken) {
    std::string Id;
    do
        Id = NewId();
    while (!Taken.Insert(Id));
    return Id;
}

bool TIdSet::Insert(std::string_view Name) {
    // Any other name can never equal a NewId result, so it is reported as fresh and not recorded.
    if (Name.size() != 5)
        return true;
    uint32_t Value = 0;
    for (char Ch : Name) {
        const int Digit = HexDigit(Ch);
        if (Digit < 0)
            return true;
        // Upper- and lowercase digits map to the same bit, so "a3f07" blocks "A3F07".
        Value = Value << 4 | static_cast<uint32_t>(Digit);
    }
    const bool Fresh = !FBits[Value];
    FBits[Value] = true;
    return Fresh;
}

int32_t TEventsList::EventCount() const {
    int32_t Total = 0;
    for (int32_t M = 1; M <= 12; ++M)
        Total += Months[M]->Count;
    return Total;
}

TEventItem *TEventsList::FindNext(TDateTime Date) {
    // The first item on or after Date, searching from Date's month to December. Otherwise the
    // search wraps to the earliest item of the year. For example, on 20 December with items only
    // in January, it returns January's head.
    const auto DateMonth = static_cast<int32_t>(static_cast<unsigned>(DateParts(Date).month()));
    for (int32_t M = DateMonth; M <= 12; ++M) {
        int32_t Index = 0;
        for (TListNode *X = Months[M]->Head; X != nullptr; X = X->Next, ++Index) {
            const auto *Item = static_cast<TEventItem *>(X);
            // In any month after Date's month, the first item qualifies.
            if (M > DateMonth || CompareToDate(M, Item->DayNumber, Date) >= 0)
                return MoveCursor(M, Index, X);
        }
    }
    if (EventCount() < 1)
        return nullptr;
    for (int32_t M = 1; M <= 12; ++M)
        if (!Months[M]->IsEmpty())
            return MoveCursor(M, 0, Months[M]->Head);
    return nullptr;
}

TEventItem *TEventsList::NextEvent() {
    // Relies on a cursor already set by FindNext and on at least one event existing.
    if (CurIndex + 1 < Months[CurMonth]->Count)
        return MoveCursor(CurMonth, CurIndex + 1, Months[CurMonth]->ItemAt(CurIndex + 1));
    int32_t Month = CurMonth;
    do
        Month = Month % 12 + 1;
    while (Months[Month]->IsEmpty());
    return MoveCursor(Month, 0, Months[Month]->Head);
}

TEventItem *TEventsList::PrevEvent() {
    if (CurIndex > 0)
        return MoveCursor(CurMonth, CurIndex - 1, Months[CurMonth]->ItemAt(CurIndex - 1));
    int32_t Month = CurMonth;
    do
        Month = Month == 1 ? 12 : Month - 1;
    while (Months[Month]->IsEmpty());
    return MoveCursor(Month, Months[Month]->Count - 1, Months[Month]->Tail);
}

// The only place where the cursor changes.
TEventItem *TEventsList::MoveCursor(int32_t Month, int32_t Index, TListNode *Node) {
    CurMonth = Month;
    CurIndex = Index;
    return static_cast<TEventItem *>(Node);
}

int32_t TEventsList::CountOnDay(int32_t Month, uint8_t Day) const {
    int32_t Count = 0;
    // A linear scan of the month's list.
    for (const TListNode *X = Months[Month]->Head; X != nullptr; X = X->Next)
        Count += static_cast<const TEventItem *>(X)->DayNumber == Day ? 1 : 0;
    return Count;
}

int32_t TEventsList::MonthOf(const TEventItem *Item) const {
    int32_t Result = -1;
    for (int32_t M = 1; M <= 12; ++M)
        if (Months[M]->IndexOf(Item) != -1)
            Result = M;
    return Result;
}

local_days TEventsList::DateOf(const TEventItem *Item, uint16_t Year) const {
    const year_month_day Date{year{Year}, month{static_cast<unsigned>(MonthOf(Item))},
                              day{Item->DayNumber}};
    // A month of -1 becomes an invalid month, so ok() fails. 29 February in 2023 also fails and
    // throws.
    if (Year < 1 || Year > 9999 || !Date.ok())
        throw EConvertError("Invalid argument to date encode");
    return local_days{Date};
}

uint16_t TEventsList::NextYear(const TEventItem *Item, TDateTime Date) const {
    const auto Year = static_cast<uint16_t>(static_cast<int>(DateParts(Date).year()));
    // An item whose day has already passed in Date's year falls in the next year. For example, on
    // 10 March 2024 an item on 5 March gives 2025, and one on 10 March gives 2024.
    return CompareToDate(MonthOf(Item), Item->DayNumber, Date) < 0 ? static_cast<uint16_t>(Year + 1)
                                                                   : Year;
}

uint16_t TEventsList::PrevYear(const TEventItem *Item, TDateTime Date) const {
    return PrevYearFor(MonthOf(Item), Item->DayNumber, Date);
}

uint16_t TEventsList::PrevYearFor(int32_t Month, uint8_t Day, TDateTime Date) {
    const auto Year = static_cast<uint16_t>(static_cast<int>(DateParts(Date).year()));
    // An item still ahead of Date belongs to the previous year. For example, on 10 March 2024 an
    // item on 20 March gives 2023.
    return CompareToDate(Month, Day, Date) > 0 ? static_cast<uint16_t>(Year - 1) : Year;
}
