/*
 * Tests TLinkList, a doubly linked list of TListNode with Head, Tail and Count. It covers
 * inserting after a node (nullptr meaning the front), Unlink against Delete, destruction of
 * whatever is still linked, stable AddSorted and Sort through an overridden Compare, and resuming
 * iteration from a cursor. TNumber counts its destructions in Destroyed, and TNumberList counts
 * its comparisons, so tests can check ownership and cost.
 */
#include "core/linklist.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Tests reset this before reading it.
int Destroyed = 0;

struct TNumber : TListNode {
    explicit TNumber(int V, char T = ' ') : Value(V), Tag(T) {}
    ~TNumber() override { ++Destroyed; }
    int Value;
    char Tag;
};

struct TNumberList : TLinkList {
    // Mutable so that the const Compare can count.
    mutable int Comparisons = 0;
    int32_t Compare(const TListNode *A, const TListNode *B) const override {
        ++Comparisons;
        // The sign of the difference gives the order. The tests use small values.
        return static_cast<const TNumber *>(A)->Value - static_cast<const TNumber *>(B)->Value;
    }
};

// Walks both directions and checks the links agree with Count.
std::vector<int> Forward(const TLinkList &L) {
    std::vector<int> Values;
    const TListNode *Last = nullptr;
    for (const TListNode *N = L.Head; N; N = N->Next) {
        EXPECT_EQ(N->Prev, Last);
        Values.push_back(static_cast<const TNumber *>(N)->Value);
        Last = N;
    }
    EXPECT_EQ(Last, L.Tail);
    EXPECT_EQ(static_cast<int>(Values.size()), L.Count);
    return Values;
}

TEST(LinkList, EmptyListAnswersNothing) {
    TNumberList L;
    EXPECT_TRUE(L.IsEmpty());
    EXPECT_EQ(L.ItemAt(0), nullptr);
    EXPECT_EQ(L.ItemAt(-1), nullptr);
    EXPECT_EQ(L.IndexOf(nullptr), -1);
    // Iterate on an empty list fails and leaves the cursor null.
    TListNode *Cursor = nullptr;
    L.StartIteration(Cursor);
    EXPECT_FALSE(L.Iterate(Cursor));
    EXPECT_EQ(Cursor, nullptr);
}

TEST(LinkList, PositionsAndMembership) {
    TNumberList L, Other;
    auto *A = new TNumber(1), *B = new TNumber(2), *C = new TNumber(3), *Foreign = new TNumber(9);
    // Inserting after nullptr puts the node at the front. In an empty list it becomes both Head
    // and Tail.
    L.InsertAfter(nullptr, A);
    EXPECT_EQ(L.Head, A);
    EXPECT_EQ(L.Tail, A);
    EXPECT_EQ(A->Next, nullptr);
    EXPECT_EQ(A->Prev, nullptr);
    L.InsertAfter(L.Tail, C);
    L.InsertAfter(A, B);
    Other.InsertAfter(nullptr, Foreign);
    EXPECT_EQ(Forward(L), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(L.ItemAt(L.Count - 1), L.Tail);
    EXPECT_EQ(L.ItemAt(L.Count), nullptr);
    EXPECT_EQ(L.IndexOf(A), 0);
    EXPECT_EQ(L.IndexOf(C), 2);
    // A node held by another list is not found.
    EXPECT_EQ(L.IndexOf(Foreign), -1);
}

TEST(LinkList, UnlinkHandsTheNodeBackAndDeleteFreesIt) {
    Destroyed = 0;
    auto *Only = new TNumber(7);
    {
        TNumberList L;
        L.InsertAfter(nullptr, Only);
        // Unlink clears the node's links and leaves it alive, which Destroyed still at 0 confirms.
        // The caller owns it again and deletes it at the end.
        L.Unlink(Only);
        EXPECT_TRUE(L.IsEmpty());
        EXPECT_EQ(L.Tail, nullptr);
        EXPECT_EQ(L.Count, 0);
        EXPECT_EQ(Only->Next, nullptr);
        EXPECT_EQ(Only->Prev, nullptr);
        EXPECT_EQ(Destroyed, 0);

        for (int V : {1, 2, 3})
            L.InsertAfter(L.Tail, new TNumber(V));
        L.Delete(L.ItemAt(1));
        EXPECT_EQ(Forward(L), (std::vector<int>{1, 3}));
        EXPECT_EQ(Destroyed, 1);
        L.Delete(L.Head);
        L.Delete(L.Tail);
        EXPECT_TRUE(L.IsEmpty());
        L.InsertAfter(nullptr, new TNumber(4));
    }
    // Three Deletes plus the one node still linked when L is destroyed make 4.
    EXPECT_EQ(Destroyed, 4) << "destruction frees what is still linked";
    delete Only;
}

TEST(LinkList, AddSortedKeepsEqualNodesInArrivalOrder) {
    TNumberList L;
    // The two items of value 5 must keep their arrival order: a, then b.
    for (auto [V, T] : {std::pair{5, 'a'}, {3, ' '}, {5, 'b'}, {1, ' '}})
        L.AddSorted(new TNumber(V, T));
    EXPECT_EQ(Forward(L), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(static_cast<TNumber *>(L.ItemAt(2))->Tag, 'a');
    EXPECT_EQ(static_cast<TNumber *>(L.ItemAt(3))->Tag, 'b');
}

TEST(LinkList, AscendingInputCostsOneComparisonEach) {
    TNumberList L;
    for (int V = 1; V <= 100; ++V)
        L.AddSorted(new TNumber(V));
    // Each node after the first costs exactly one comparison when values arrive ascending: 100
    // nodes give 99.
    EXPECT_EQ(L.Comparisons, 99);
    EXPECT_EQ(static_cast<TNumber *>(L.Tail)->Value, 100);
}

// Value and tag of every node, in list order.
std::vector<std::pair<int, char>> Tagged(const TLinkList &L) {
    Forward(L);
    std::vector<std::pair<int, char>> Out;
    for (const TListNode *N = L.Head; N; N = N->Next)
        Out.emplace_back(static_cast<const TNumber *>(N)->Value,
                         static_cast<const TNumber *>(N)->Tag);
    return Out;
}

TEST(LinkList, SortGivesTheOrderOfAddingEachInTurn) {
    using TNodes = std::vector<std::pair<int, char>>;
    for (const TNodes &Nodes :
         {TNodes{}, TNodes{{4, 'a'}}, TNodes{{1, 'a'}, {2, 'a'}, {2, 'b'}, {9, 'a'}},
          TNodes{{9, 'a'}, {5, 'a'}, {5, 'b'}, {3, 'a'}, {1, 'a'}, {1, 'b'}},
          TNodes{{5, 'a'}, {3, 'a'}, {5, 'b'}, {1, 'a'}, {3, 'b'}, {8, 'a'}, {5, 'c'}, {0, 'a'}},
          TNodes{{7, 'a'}, {7, 'b'}, {7, 'c'}}}) {
        TNumberList Added, Sorted;
        for (auto [V, T] : Nodes) {
            Added.AddSorted(new TNumber(V, T));
            Sorted.InsertAfter(Sorted.Tail, new TNumber(V, T));
        }
        Sorted.Sort();
        // Matching tags show that Sort is stable, in the same way AddSorted is.
        EXPECT_EQ(Tagged(Sorted), Tagged(Added));
    }
}

TEST(LinkList, SortCostsNLogNComparisonsAndOnePassWhenInOrder) {
    TNumberList Descending, Ascending;
    // Descending is appended to, giving 1000..1; Ascending is inserted at the front, giving
    // 1..1000.
    for (int V = 1000; V >= 1; --V) {
        Descending.InsertAfter(Descending.Tail, new TNumber(V));
        Ascending.InsertAfter(nullptr, new TNumber(V));
    }
    Descending.Sort();
    Ascending.Sort();
    EXPECT_EQ(Tagged(Descending), Tagged(Ascending));
    // 20,000 is about 2 × 1000 × log2 1000. An already sorted list costs n - 1 = 999 comparisons.
    EXPECT_LT(Descending.Comparisons, 1000 * 10 * 2) << "adding each at its place takes 500,000";
    EXPECT_EQ(Ascending.Comparisons, 999);
}

TEST(LinkList, IterationVisitsEachNodeOnceAndResumesFromACursor) {
    TNumberList L;
    L.InsertAfter(nullptr, new TNumber(1));
    TListNode *Cursor;
    // The first Iterate moves the cursor onto Head. At the end Iterate returns false and leaves
    // the cursor on the last node.
    L.StartIteration(Cursor);
    EXPECT_TRUE(L.Iterate(Cursor));
    EXPECT_EQ(Cursor, L.Head);
    EXPECT_FALSE(L.Iterate(Cursor));
    EXPECT_EQ(Cursor, L.Head);

    L.InsertAfter(L.Tail, new TNumber(2));
    L.InsertAfter(L.Tail, new TNumber(3));
    // Starting from the node at index 1 (value 2) visits only the nodes after it.
    Cursor = L.ItemAt(1);
    std::vector<int> Rest;
    while (L.Iterate(Cursor))
        Rest.push_back(static_cast<TNumber *>(Cursor)->Value);
    EXPECT_EQ(Rest, std::vector<int>{3});
}

} // namespace
