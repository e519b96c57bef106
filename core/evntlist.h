// The anniversaries list: twelve month lists, its ".EVT" file, and the reminder's date queries.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/dateutil.h"
#include "core/linklist.h"

// A date that does not exist: "Invalid argument to date encode".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TEventItem : public TListNode {
public:
    uint8_t DayNumber = 0;
    std::string EventText;
    int32_t OrigYear = 0;
    bool Shown = false;
};

// One month, ascending by day; anniversaries of one day keep the order they were added in.
class TMyLinkList : public TLinkList {
public:
    int32_t Compare(const TListNode *A, const TListNode *B) const override;
    TEventItem *Item(int32_t Index) const { return static_cast<TEventItem *>(ItemAt(Index)); }
};

// The section names of a list file that an anniversary id could clash with. Names match
// without regard to case, and only five hexadecimal digits can be an id: those are kept as
// bits of their value.
class TIdSet {
public:
    // False when the name was there already.
    bool Insert(std::string_view Name);

private:
    std::vector<bool> FBits = std::vector<bool>(1 << 20);
};

class TEventsList {
public:
    TEventsList();
    ~TEventsList();
    TEventsList(const TEventsList &) = delete;
    TEventsList &operator=(const TEventsList &) = delete;

    int32_t CurMonth = 0;
    int32_t CurIndex = 0;
    std::string FileName;
    bool Modified = false;
    // Index 1 (January) to 12 (December); entry 0 is unused.
    std::array<TMyLinkList *, 13> Months{};

    void Clear();
    // What DisplayName gives for a list without a file.
    static constexpr const char *Untitled = "(Untitled)";
    std::string DisplayName() const;
    // The file's whole path as spelled on disk, for a later start from any folder; empty for a
    // list without a file. FileName may hold capitals the file does not have.
    std::string PathOnDisk() const;
    void LoadFromFile(const std::string &Name);
    // Replaces the file's anniversaries in one atomic step (in place, where the folder takes
    // no new file); on a refused write Modified keeps its value and, but for a write in place
    // cut short, the file every byte.
    void Save();
    std::string NewId();
    // A fresh id that no section of Taken names; it joins Taken.
    std::string UniqueId(TIdSet &Taken);
    int32_t EventCount() const;

    // Date queries of the reminder program; the cursor is CurMonth and CurIndex, and nothing
    // else: a step within a month goes by position, so a month list changed since the cursor
    // was set is stepped as it now stands. A walk of many steps follows the links itself.
    TEventItem *FindNext(TDateTime Date);
    TEventItem *NextEvent();
    TEventItem *PrevEvent();
    int32_t CountOnDay(int32_t Month, uint8_t Day) const;
    int32_t MonthOf(const TEventItem *Item) const;
    std::chrono::local_days DateOf(const TEventItem *Item, uint16_t Year) const;
    uint16_t NextYear(const TEventItem *Item, TDateTime Date) const;
    uint16_t PrevYear(const TEventItem *Item, TDateTime Date) const;
    // PrevYear of an anniversary of Month and Day, for callers that know its month: MonthOf
    // walks every month.
    static uint16_t PrevYearFor(int32_t Month, uint8_t Day, TDateTime Date);

private:
    TEventItem *MoveCursor(int32_t Month, int32_t Index, TListNode *Node);
};

// The one anniversaries list of the running program.
extern TEventsList *EventsList;
