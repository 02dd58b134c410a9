/*
 * Pins down the storage rules of Array<T> and its free functions. A new array already owns one
 * zeroed slot. Plain adds and sets reallocate to exactly the new length, with one slot as the
 * floor. The Cached variants double the capacity, zero the new half, and keep the block when
 * emptied, so a queue refilled every frame stops reallocating. ArrayReleaseClasses deletes only
 * the owned pointers below the length.
 */
#include "Array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Element 0 can be read even when the length is 0, because the one slot is always allocated.
TEST(Array, NewArrayHasOneZeroedSlot) {
    Array<int> a;
    EXPECT_EQ(a.length, 0u);
    EXPECT_EQ(a.capacity, 1u);
    ASSERT_NE(a.elements, nullptr);
    EXPECT_EQ(a[0], 0);
}

// Capacity goes 1, 2, then 5: each plain add resizes to the exact new length.
TEST(Array, PlainAddKeepsCapacityEqualToLength) {
    Array<int> a;
    ArrayAdd(7, a);
    ArrayAdd(8, a);
    int const more[] = {9, 10, 11};
    ArrayAdd(more, 3, a);
    EXPECT_EQ(a.length, 5u);
    EXPECT_EQ(a.capacity, 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 7 + i);
}

// Capacity goes 1, 2, then 4. The third add doubles 2 to 4 and leaves slot 3 zeroed.
TEST(Array, CachedAddDoublesAndZeroesTheNewHalf) {
    Array<int> a;
    ArrayAddCached(1, a);
    ArrayAddCached(2, a);
    ArrayAddCached(3, a);
    EXPECT_EQ(a.length, 3u);
    EXPECT_EQ(a.capacity, 4u);
    EXPECT_EQ(a[3], 0);

    // Emptying keeps the block and its old content; a plain add shrinks it again.
    ArrayRemoveAllCached(a);
    EXPECT_EQ(a.length, 0u);
    EXPECT_EQ(a.capacity, 4u);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 3);
    ArrayAdd(42, a);
    EXPECT_EQ(a.length, 1u);
    EXPECT_EQ(a.capacity, 1u);
    EXPECT_EQ(a[0], 42);
}

// Five cached adds grow the capacity 1, 2, 4, 8. The next frames reuse that block, so eight adds
// fit without moving it.
TEST(Array, CachedQueueRefilledEveryFrameStopsGrowing) {
    Array<int> a;
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 5; ++i) ArrayAddCached(i, a);
        ArrayRemoveAllCached(a);
    }
    EXPECT_EQ(a.capacity, 8u);
    int* const block = a.elements;
    for (int i = 0; i < 8; ++i) ArrayAddCached(i, a);
    EXPECT_EQ(a.elements, block);
}

// Reserving 6 grows the array once and zeroes slots 2 to 5. Asking for 3 later is ignored, and
// adds up to a length of 6 stay in the block.
TEST(Array, ReserveGrowsOnceKeepsContentAndNeverShrinks) {
    Array<int> a;
    ArrayAddCached(1, a);
    ArrayAddCached(2, a);
    ArrayReserve(a, 6);
    EXPECT_EQ(a.length, 2u);
    EXPECT_EQ(a.capacity, 6u);
    EXPECT_EQ(a[1], 2);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(a[i], 0) << i;
    ArrayReserve(a, 3);
    EXPECT_EQ(a.capacity, 6u);
    for (int i = 3; i <= 6; ++i) ArrayAddCached(i, a);
    EXPECT_EQ(a.capacity, 6u);
    EXPECT_EQ(a[5], 6);
}

// Every match is removed and order is kept. The capacity shrinks to the new length but never below
// one slot, and with no match nothing changes.
TEST(Array, RemoveDropsEveryMatchAndKeepsOrder) {
    struct Case {
        std::vector<int> in;
        int remove;
        std::vector<int> out;
        unsigned int capacity;
    };
    Case const cases[] = {
        {{1, 2, 3, 2, 4}, 2, {1, 3, 4}, 3},
        {{5}, 5, {}, 1},
        {{1, 2}, 9, {1, 2}, 2},
    };
    for (Case const& c : cases) {
        Array<int> a;
        ArrayAdd(c.in.data(), static_cast<unsigned int>(c.in.size()), a);
        ArrayRemove(c.remove, a);
        ASSERT_EQ(a.length, c.out.size());
        EXPECT_EQ(a.capacity, c.capacity);
        for (unsigned int i = 0; i < a.length; ++i) EXPECT_EQ(a[i], c.out[i]);
    }
}

// ArraySet copies either a raw range or another array. A count of 0 leaves one empty slot.
TEST(Array, SetReplacesContent) {
    Array<int> a;
    int const src[] = {4, 5, 6};
    ArraySet(src, 3, a);
    EXPECT_EQ(a.length, 3u);
    EXPECT_EQ(a.capacity, 3u);
    EXPECT_EQ(a[2], 6);

    Array<int> copy;
    ArraySet(a, copy);
    EXPECT_EQ(copy.length, 3u);
    EXPECT_EQ(copy[1], 5);

    ArraySet(src, 0, a);
    EXPECT_EQ(a.length, 0u);
    EXPECT_EQ(a.capacity, 1u);
}

TEST(Array, RemoveAllShrinksToOneSlot) {
    Array<int> a;
    ArrayAdd(1, a);
    ArrayAdd(2, a);
    ArrayRemoveAll(a);
    EXPECT_EQ(a.length, 0u);
    EXPECT_EQ(a.capacity, 1u);
}

// The destructor is virtual, so deleting through a Counted pointer also runs the child's
// destructor, and each level adds one.
struct Counted {
    static int deleted;
    virtual ~Counted() { ++deleted; }
};
int Counted::deleted = 0;
struct CountedChild : Counted {
    ~CountedChild() override { ++deleted; }
};

// The null entry deletes nothing. Afterwards the block is freed and elements is null, but length
// keeps its old value.
TEST(Array, ReleaseClassesDeletesEachObjectOnce) {
    Counted::deleted = 0;
    Array<Counted*> a;
    ArrayAdd(new Counted, a);
    ArrayAdd(static_cast<Counted*>(new CountedChild), a);
    ArrayAdd(static_cast<Counted*>(nullptr), a);
    ArrayReleaseClasses(a);
    EXPECT_EQ(Counted::deleted, 3);  // the child counts twice through its virtual destructor
    EXPECT_EQ(a.elements, nullptr);
    EXPECT_EQ(a.length, 3u);
}

TEST(Array, ReleaseClassesNeverDeletesStaleSlotsAboveTheLength) {
    Counted::deleted = 0;
    Array<Counted*> a;
    Counted* kept = new Counted;
    Counted* removed = new Counted;
    ArrayAddCached(kept, a);
    ArrayAddCached(removed, a);
    ArrayRemove(removed, a);  // the pointer's old copy may linger in the block
    delete removed;
    // Setting zero elements from the array's own block shrinks it to one slot.
    ArraySet(a.elements, 0, a);  // empty, one slot that may still hold `kept`
    ArrayAdd(kept, a);
    ArrayReleaseClasses(a);
    // The count is 2: the removed object was deleted by hand, and kept is deleted once even though
    // it was in the array twice over time.
    EXPECT_EQ(Counted::deleted, 2);
}

}  // namespace
