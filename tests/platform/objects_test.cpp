// The object list under removal during walks, its stable sort and copy, and the integer grid.
// Relies on objects.h only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/objects.h"

namespace {
// Declared ahead so that the global pointer below can name a list of it.
class TItem;
TList<TItem>* itemsOfTest = nullptr;  // the list an item removes itself from, like a game's global list

// Items order by key alone; the id tells equal keys apart, so a sort's treatment of ties shows in
// the ids.
class TItem : public TObject {
public:
    TItem(int key, int id) : key(key), id(id) {}
    // The sign of the difference gives the order; the keys used here are 0 to 3.
    int Compare(const TObject& other) const override { return key - static_cast<const TItem&>(other).key; }
    // Goes through the global pointer, so it must be set before any item vanishes.
    void Vanish() { itemsOfTest->Remove(this); }
    int key;
    int id;
};

// Reads the list through ToArray, giving its current order after removals.
std::vector<int> Ids(const TList<TItem>& list) {
    std::vector<int> ids;
    for (const auto& item : list.ToArray()) ids.push_back(item->id);
    return ids;
}

class ListTest : public ::testing::Test {
protected:
    // Five items, all with key 0, ids 0 to 4; the global pointer is set first so Vanish reaches
    // this list.
    void SetUp() override {
        itemsOfTest = &list;
        for (int id = 0; id < 5; ++id) list.AddLast(std::make_shared<TItem>(0, id));
    }
    void TearDown() override { itemsOfTest = nullptr; }
    TList<TItem> list;
};

// Ids 0, 2 and 4 are removed as they are visited; the walk still reaches all five, and 1 and 3
// remain.
TEST_F(ListTest, RemovingTheVisitedElementKeepsTheWalkGoing) {
    std::vector<int> visited;
    for (const auto& item : list) {
        visited.push_back(item->id);
        if (item->id % 2 == 0) list.Remove(item);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(ListTest, AnElementRemovedByItsOwnOperationStaysValidUntilTheWalkMovesOn) {
    std::vector<int> visited;
    for (const auto& item : list) {
        item->Vanish();
        visited.push_back(item->id);  // the element is still alive here
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(list.IsEmpty());
}

// After the tail is removed mid-walk, AddLast must put the new item after id 3, so the list's end
// has moved back.
TEST_F(ListTest, RemovingTheLastElementAndAddingAfterwardWork) {
    std::vector<int> visited;
    for (const auto& item : list) {
        visited.push_back(item->id);
        if (item->id == 4) list.Remove(item);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    list.AddLast(std::make_shared<TItem>(0, 9));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3, 9}));
}

// Clearing while at id 1 leaves nothing to move on to, so ids 2 to 4 are never visited.
TEST_F(ListTest, ClearDuringAWalkEndsItAfterTheCurrentElement) {
    std::vector<int> visited;
    for (const auto& item : list) {
        visited.push_back(item->id);
        if (item->id == 1) list.Clear();
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1}));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ListTest, RemovingAnElementNotInTheListChangesNothing) {
    auto stranger = std::make_shared<TItem>(0, 7);
    // Remove reports false for an item that was never added, and the count stays at 5.
    EXPECT_FALSE(list.Remove(stranger));
    EXPECT_EQ(list.Count(), 5);
}

// Long lists: the removed nodes chained behind a walk must not be released one call inside another.
// Clearing ends the walk; removing all but the last element lets it go on to the last.
TEST(LongListTest, ClearingOrRemovingDuringAWalkOfALongListEndsCleanly) {
    // Long enough that releasing the removed chain one call inside another would run deep.
    constexpr int kLength = 300000;
    for (bool clear : {true, false}) {
        TList<TItem> list;
        itemsOfTest = &list;
        for (int id = 0; id < kLength; ++id) list.AddLast(std::make_shared<TItem>(0, id));
        std::vector<int> visited;
        for (const auto& item : list) {
            visited.push_back(item->id);
            if (item->id != 0) continue;
            if (clear) {
                list.Clear();
            } else {
                // A copy of the order is taken because removal changes the list; without the last
                // item, ids 0 up to kLength-2 vanish, including the one being visited.
                std::vector<std::shared_ptr<TItem>> all = list.ToArray();
                all.pop_back();
                for (const auto& each : all) each->Vanish();  // front first, so each is found at once
            }
            EXPECT_EQ(item->id, 0) << "the visited element stays valid";
        }
        // Reset before the list goes out of scope at the end of this pass.
        itemsOfTest = nullptr;
        // Clearing leaves only id 0 visited; removing leaves id kLength-1 as the walk's next, so
        // it is visited too and stays as the only item.
        const std::vector<int> expected = clear ? std::vector<int>{0} : std::vector<int>{0, kLength - 1};
        EXPECT_EQ(visited, expected) << (clear ? "clear" : "remove");
        EXPECT_EQ(list.Count(), clear ? 0 : 1);
    }
}

TEST(ListSortTest, SortIsAscendingAndKeepsTheOrderOfEqualKeys) {
    TList<TItem> list;
    const int keys[] = {3, 1, 2, 1, 3, 0, 2, 1};
    for (int id = 0; id < 8; ++id) list.AddLast(std::make_shared<TItem>(keys[id], id));
    list.Sort();
    // Key 0 is id 5; key 1 is ids 1, 3, 7; key 2 is ids 2, 6; key 3 is ids 0, 4, each tie in its
    // adding order.
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 1, 3, 7, 2, 6, 0, 4}));
    EXPECT_EQ(list.Count(), 8);
}

TEST(IntGridTest, GridsStartZeroFilledAndIndexColumnFirst) {
    TIntGrid grid(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(grid(x, y), 0);
    grid(2, 1) = 7;
    // Rows are stored one after another: (2, 1) in a grid 3 wide sits at 1 * 3 + 2 = 5.
    EXPECT_EQ(grid.Data()[1 * 3 + 2], 7);
    EXPECT_TRUE(grid.Contains(2, 1));
    EXPECT_FALSE(grid.Contains(3, 0));
    EXPECT_FALSE(grid.Contains(0, -1));
    EXPECT_EQ(TIntGrid().Width(), 0);
}

TEST(RecordTypeTest, NamesAreKeptInOrder) {
    // The registry is shared and may already hold names, so the check counts from the size before.
    const size_t before = RegisteredRecordTypes().size();
    RegisterRecordType("TFirst");
    RegisterRecordType("TSecond");
    ASSERT_EQ(RegisteredRecordTypes().size(), before + 2);
    EXPECT_EQ(RegisteredRecordTypes()[before], "TFirst");
    EXPECT_EQ(RegisteredRecordTypes()[before + 1], "TSecond");
}
}  // namespace
