#include "core/evntlist.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <utility>
#include <vector>

#include "platform/inifile.h"

using namespace std::chrono;

TEventsList *EventsList = nullptr;

namespace {

const char *const NumberOfItems = "NumberOfItems";

std::string MonthSection(int32_t Month) {
    std::string Name;
    Dateutil::MonthName(static_cast<uint8_t>(Month), Name);
    return Name;
}

// The ids of month sections, with the memory for reading them kept from month to month.
class TMonthIds {
public:
    // The values of keys "1" to N of the section in key order, valid until the next call. Bounded
    // by the keys the file holds, not by N, so a huge "NumberOfItems" costs nothing.
    const std::vector<const std::string *> &Read(platform::TIniFile &Ini,
                                                 const std::string &Section) {
        Ini.ReadSection(Section, FKeys);
        const int32_t N = FKeys.ReadInteger(NumberOfItems, 0);
        FPositions.clear();
        for (const platform::TIniSection::TEntry &Entry : FKeys.Entries())
            if (const int32_t K = Position(Entry.Ident); K >= 1 && K <= N)
                FPositions.emplace_back(K, &Entry.Value);
        // A key given twice reads as its first.
        const auto ByKey = [](const auto &A, const auto &B) { return A.first < B.first; };
        if (!std::is_sorted(FPositions.begin(), FPositions.end(), ByKey))
            std::stable_sort(FPositions.begin(), FPositions.end(), ByKey);
        FIds.clear();
        for (size_t I = 0; I < FPositions.size(); ++I)
            if (I == 0 || FPositions[I].first != FPositions[I - 1].first)
                FIds.push_back(FPositions[I].second);
        return FIds;
    }

private:
    platform::TIniSection FKeys;
    std::vector<std::pair<int32_t, const std::string *>> FPositions;
    std::vector<const std::string *> FIds;

    // The number a key written as one names, or 0.
    static int32_t Position(const std::string &Key) {
        int32_t K = 0;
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
    const TMyLinkList &Items = *List.Months[Month];
    std::vector<std::string> Ids, Positions;
    Ids.reserve(static_cast<size_t>(Items.Count));
    Positions.reserve(Ids.capacity());
    for (const TListNode *X = Items.Head; X != nullptr; X = X->Next) {
        Ids.push_back(List.UniqueId(Taken));
        Positions.push_back(std::to_string(Ids.size()));
    }
    const std::string Count = std::to_string(Ids.size());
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
        Ini.WriteSection(Ids[K++], Keys);
    }
}

} // namespace

int32_t TMyLinkList::Compare(const TListNode *A, const TListNode *B) const {
    const uint8_t DayA = static_cast<const TEventItem *>(A)->DayNumber;
    const uint8_t DayB = static_cast<const TEventItem *>(B)->DayNumber;
    return DayA < DayB ? -1 : (DayA > DayB ? 1 : 0);
}

TEventsList::TEventsList() {
    Clear();
}

TEventsList::~TEventsList() {
    for (int32_t M = 1; M <= 12; ++M)
        delete Months[M];
}

void TEventsList::Clear() {
    for (int32_t M = 1; M <= 12; ++M) {
        delete Months[M];
        Months[M] = new TMyLinkList;
    }
    Modified = false;
    FileName.clear();
}

std::string TEventsList::DisplayName() const {
    return FileName.empty() ? Untitled : FileName;
}

void TEventsList::LoadFromFile(const std::string &Name) {
    Clear();
    FileName = Name;
    platform::TIniFile Ini(Name);
    Ini.Batch([&] {
        TMonthIds Ids;
        platform::TIniSection Keys;
        for (int32_t M = 1; M <= 12; ++M)
            for (const std::string *Id : Ids.Read(Ini, MonthSection(M))) {
                if (Id->empty())
                    continue;
                Ini.ReadSection(*Id, Keys);
                auto *Item = new TEventItem;
                Item->DayNumber = static_cast<uint8_t>(Keys.ReadInteger("DayNumber", 1));
                Item->EventText = Keys.ReadString("EventText", "");
                Item->OrigYear = Keys.ReadInteger("OrigYear", -1);
                Months[M]->AddSorted(Item);
            }
    });
}

void TEventsList::Save() {
    platform::TIniFile Ini(FileName);
    Ini.Batch([&] {
        TMonthIds Ids;
        for (int32_t M = 1; M <= 12; ++M) {
            const std::string Section = MonthSection(M);
            for (const std::string *Id : Ids.Read(Ini, Section))
                Ini.EraseSection(*Id);
            Ini.EraseSection(Section);
        }
        // A new id must not fall into a section that stays, or the next save would erase it.
        TIdSet Taken;
        for (const std::string &Section : Ini.ReadSections())
            Taken.Insert(Section);
        for (int32_t M = 1; M <= 12; ++M)
            WriteMonth(Ini, *this, M, Taken);
    });
    Modified = false;
}

// Five hexadecimal digits out of one draw of twenty bits.
std::string TEventsList::NewId() {
    static std::mt19937 Random{std::random_device{}()};
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::uniform_int_distribution<uint32_t> Pick(0, 0xFFFFF);
    uint32_t Bits = Pick(Random);
    std::string Id(5, '0');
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
    if (Name.size() != 5)
        return true;
    uint32_t Value = 0;
    for (char Ch : Name) {
        const int Digit = HexDigit(Ch);
        if (Digit < 0)
            return true;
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
    const auto DateMonth = static_cast<int32_t>(static_cast<unsigned>(DateParts(Date).month()));
    for (int32_t M = DateMonth; M <= 12; ++M) {
        int32_t Index = 0;
        for (TListNode *X = Months[M]->Head; X != nullptr; X = X->Next, ++Index) {
            const auto *Item = static_cast<TEventItem *>(X);
            if (M > DateMonth || CompareToDate(M, Item->DayNumber, Date) >= 0) {
                CurMonth = M;
                CurIndex = Index;
                return static_cast<TEventItem *>(X);
            }
        }
    }
    if (EventCount() < 1)
        return nullptr;
    for (int32_t M = 1; M <= 12; ++M)
        if (!Months[M]->IsEmpty()) {
            CurMonth = M;
            CurIndex = 0;
            return static_cast<TEventItem *>(Months[M]->Head);
        }
    return nullptr;
}

TEventItem *TEventsList::NextEvent() {
    if (CurIndex + 1 < Months[CurMonth]->Count)
        return Months[CurMonth]->Item(++CurIndex);
    do
        CurMonth = CurMonth % 12 + 1;
    while (Months[CurMonth]->IsEmpty());
    CurIndex = 0;
    return static_cast<TEventItem *>(Months[CurMonth]->Head);
}

TEventItem *TEventsList::PrevEvent() {
    if (CurIndex > 0)
        return Months[CurMonth]->Item(--CurIndex);
    do
        CurMonth = CurMonth == 1 ? 12 : CurMonth - 1;
    while (Months[CurMonth]->IsEmpty());
    CurIndex = Months[CurMonth]->Count - 1;
    return static_cast<TEventItem *>(Months[CurMonth]->Tail);
}

int32_t TEventsList::CountOnDay(int32_t Month, uint8_t Day) const {
    int32_t Count = 0;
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
    if (Year < 1 || Year > 9999 || !Date.ok())
        throw EConvertError("Invalid argument to date encode");
    return local_days{Date};
}

uint16_t TEventsList::NextYear(const TEventItem *Item, TDateTime Date) const {
    const auto Year = static_cast<uint16_t>(static_cast<int>(DateParts(Date).year()));
    return CompareToDate(MonthOf(Item), Item->DayNumber, Date) < 0 ? static_cast<uint16_t>(Year + 1)
                                                                   : Year;
}

uint16_t TEventsList::PrevYear(const TEventItem *Item, TDateTime Date) const {
    const auto Year = static_cast<uint16_t>(static_cast<int>(DateParts(Date).year()));
    return CompareToDate(MonthOf(Item), Item->DayNumber, Date) > 0 ? static_cast<uint16_t>(Year - 1)
                                                                   : Year;
}
