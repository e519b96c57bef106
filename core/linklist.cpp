/*
 * Keeps the list's links, Head, Tail and Count in step through every operation. Lookups by index
 * walk forward from Head, while AddSorted walks back from Tail. Sort rebuilds the links from a
 * stably sorted array of the nodes. Delete and Clear free the nodes they remove, but Unlink leaves
 * the node to its caller.
 */
#include "core/linklist.h"

#include <algorithm>
#include <vector>

TLinkList::~TLinkList() {
    Clear();
}

TListNode *TLinkList::ItemAt(int32_t Index) const {
    if (Index < 0)
        return nullptr;
    TListNode *Node = Head;
    for (; Node != nullptr && Index > 0; --Index)
        Node = Node->Next;
    return Node;
}

int32_t TLinkList::IndexOf(const TListNode *Node) const {
    int32_t Index = 0;
    for (const TListNode *X = Head; X != nullptr; X = X->Next, ++Index)
        if (X == Node)
            return Index;
    return -1;
}

void TLinkList::InsertAfter(TListNode *After, TListNode *Node) {
    // S is the node that will follow Node; with After null, Node becomes the new Head in front of
    // the old one.
    TListNode *S = After ? After->Next : Head;
    Node->Next = S;
    Node->Prev = After;
    (After ? After->Next : Head) = Node;
    (S ? S->Prev : Tail) = Node;
    ++Count;
}

// Node must be linked into this list; its neighbours, or Head and Tail at the ends, are joined
// around it before its own links are cleared.
void TLinkList::Unlink(TListNode *Node) {
    (Node == Head ? Head : Node->Prev->Next) = Node->Next;
    (Node == Tail ? Tail : Node->Next->Prev) = Node->Prev;
    Node->Next = nullptr;
    Node->Prev = nullptr;
    --Count;
}

void TLinkList::Delete(TListNode *Node) {
    Unlink(Node);
    delete Node;
}

void TLinkList::Clear() {
    while (!IsEmpty())
        Delete(Head);
    Head = nullptr;
    Tail = nullptr;
    Count = 0;
}

// The backward walk stops at the last node that compares at or below Node, so Node goes after
// every equal one: two anniversaries on day 3 keep the order they were added in. Input that
// already ascends costs one comparison per node.
void TLinkList::AddSorted(TListNode *Node) {
    for (TListNode *X = Tail; X != nullptr; X = X->Prev)
        if (Compare(X, Node) <= 0) {
            InsertAfter(X, Node);
            return;
        }
    InsertAfter(nullptr, Node);
}

void TLinkList::Sort() {
    std::vector<TListNode *> Nodes;
    Nodes.reserve(static_cast<size_t>(Count));
    for (TListNode *X = Head; X != nullptr; X = X->Next)
        Nodes.push_back(X);
    const auto Before = [this](const TListNode *A, const TListNode *B) {
        return Compare(A, B) < 0;
    };
    // Returning here also covers the empty list: there Last below would stay null and the
    // Last->Next store could not run.
    if (std::is_sorted(Nodes.begin(), Nodes.end(), Before))
        return;
    std::stable_sort(Nodes.begin(), Nodes.end(), Before);
    TListNode *Last = nullptr;
    for (TListNode *Node : Nodes) {
        Node->Prev = Last;
        (Last ? Last->Next : Head) = Node;
        Last = Node;
    }
    Last->Next = nullptr;
    Tail = Last;
}

// Cursor starts null, as StartIteration sets it; each true return has moved it one node on, and
// the call after it reached Tail returns false.
bool TLinkList::Iterate(TListNode *&Cursor) const {
    if (Cursor == Tail || Head == nullptr)
        return false;
    Cursor = Cursor ? Cursor->Next : Head;
    return true;
}
