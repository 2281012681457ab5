// Shared objects of the platform layer: the record base, the ordered object list and the integer grid.
// Header-only; relies on nothing but the standard library.
//
// Glossary
//   record   a game type derived from TObject, always held through std::shared_ptr
//   walk     iterating a TList in order; the element just visited may be removed during the visit
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Root of every game record. Compare orders records for TList::Sort (negative: this one first).
class TObject {
public:
    virtual ~TObject() = default;
    virtual int Compare(const TObject& other) const { (void)other; return 0; }
};

// Records the name of a game record type; kept so start-up reads as the game declares it.
void RegisterRecordType(const std::string& name);
// The names registered so far, in order.
const std::vector<std::string>& RegisteredRecordTypes();

// An ordered list of shared references. A node removed during a walk keeps its link to the node
// that followed it, so the walk goes on from there; the walk holds the node, so the element lives on.
template <class T>
class TList {
    struct Node {
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        // Removed nodes behind a walk stay chained, and a chain may be as long as the list: release
        // the run of nodes that only this one holds in a loop, so the stack never grows with it.
        ~Node() {
            std::shared_ptr<Node> rest = std::move(next);
            while (rest && rest.use_count() == 1) rest = std::move(rest->next);
        }

        std::shared_ptr<T> value;
        std::shared_ptr<Node> next;
        Node* prev = nullptr;
        bool removed = false;
    };

public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() { Clear(); }

    // Appends a reference at the end.
    void AddLast(std::shared_ptr<T> value) {
        auto node = std::make_shared<Node>();
        node->value = std::move(value);
        node->prev = tail_;
        if (tail_) tail_->next = node; else head_ = node;
        tail_ = node.get();
        ++count_;
    }

    // Removes the first element that is this object; false when it is not in the list.
    bool Remove(const T* value) {
        for (Node* n = head_.get(); n; n = n->next.get())
            if (n->value.get() == value) { Unlink(n); return true; }
        return false;
    }
    bool Remove(const std::shared_ptr<T>& value) { return Remove(value.get()); }

    // Empties the list; walks in progress finish on the nodes they hold.
    void Clear() {
        while (head_) Unlink(head_.get());
    }

    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    // Stable ascending sort by the elements' Compare.
    void Sort() {
        std::vector<std::shared_ptr<T>> items = ToArray();
        for (size_t i = 1; i < items.size(); ++i) {  // insertion sort: stable, and lists are short
            std::shared_ptr<T> item = items[i];
            size_t j = i;
            while (j > 0 && items[j - 1]->Compare(*item) > 0) { items[j] = items[j - 1]; --j; }
            items[j] = item;
        }
        Clear();
        for (auto& item : items) AddLast(item);
    }

    // The elements in list order.
    std::vector<std::shared_ptr<T>> ToArray() const {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(count_);
        for (Node* n = head_.get(); n; n = n->next.get()) out.push_back(n->value);
        return out;
    }

    // Walk in order: for (auto& item : list) ... ; the visited element may be removed meanwhile.
    class Iterator {
    public:
        explicit Iterator(std::shared_ptr<Node> node) : node_(std::move(node)) {}
        const std::shared_ptr<T>& operator*() const { return node_->value; }
        Iterator& operator++() {
            std::shared_ptr<Node> next = node_->next;
            while (next && next->removed) next = next->next;
            node_ = next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node_ != other.node_; }

    private:
        std::shared_ptr<Node> node_;
    };
    Iterator begin() const { return Iterator(head_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    void Unlink(Node* n) {
        std::shared_ptr<Node> keep = n->prev ? n->prev->next : head_;  // the owning link
        n->removed = true;
        if (n->next) n->next->prev = n->prev;
        else tail_ = n->prev;
        if (n->prev) n->prev->next = n->next;
        else head_ = n->next;
        n->prev = nullptr;  // n->next stays, so a walk standing on n can move on
        --count_;
    }

    std::shared_ptr<Node> head_;
    Node* tail_ = nullptr;
    int count_ = 0;
};

// A zero-filled grid of 32-bit ints indexed (x, y), column first. A default grid is empty (0 × 0).
class TIntGrid {
public:
    TIntGrid() = default;
    TIntGrid(int width, int height)
        : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // A cell outside the grid would land in a neighbouring row unnoticed, so builds with
    // assertions (the sanitizer tree) stop there.
    int32_t& operator()(int x, int y) {
        assert(Contains(x, y));
        return cells_[static_cast<size_t>(y) * width_ + x];
    }
    int32_t operator()(int x, int y) const {
        assert(Contains(x, y));
        return cells_[static_cast<size_t>(y) * width_ + x];
    }
    // Row-major storage (row y starts at y * Width()), for code that scans whole rows.
    int32_t* Data() { return cells_.data(); }
    const int32_t* Data() const { return cells_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int32_t> cells_;
};
