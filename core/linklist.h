// Intrusive doubly linked list: the nodes carry their own links.
#pragma once

#include <cstdint>

class TListNode {
public:
    TListNode() = default;
    virtual ~TListNode() = default;
    TListNode(const TListNode &) = delete;
    TListNode &operator=(const TListNode &) = delete;

    TListNode *Next = nullptr;
    TListNode *Prev = nullptr;
};

// Owns the nodes linked into it.
class TLinkList : public TListNode {
public:
    TLinkList() = default;
    ~TLinkList() override;

    TListNode *Head = nullptr;
    TListNode *Tail = nullptr;
    int32_t Count = 0;

    bool IsEmpty() const { return Head == nullptr; }
    TListNode *ItemAt(int32_t Index) const;
    int32_t IndexOf(const TListNode *Node) const;
    void InsertAfter(TListNode *After, TListNode *Node);
    void Unlink(TListNode *Node);
    void Delete(TListNode *Node);
    void Clear();
    void AddSorted(TListNode *Node);
    // Puts the nodes in ascending order by Compare, those that compare level in the order they
    // stood in: the order AddSorted of each in turn gives, in n log n whatever the order.
    void Sort();
    void StartIteration(TListNode *&Cursor) const { Cursor = nullptr; }
    bool Iterate(TListNode *&Cursor) const;

    // Negative when A orders before B; AddSorted passes the node already listed as A.
    virtual int32_t Compare(const TListNode *A, const TListNode *B) const = 0;
};
