// The start-up's hand-off between the preparing thread and the one that
// takes the result: what each side gets in each order of events, and that
// nothing handed over is lost or kept.
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "texture/hand_off.h"

namespace {

// Counts the values alive, so a value nobody took is seen to be freed.
struct Counted {
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    int value;
    static inline int alive = 0;
};
using Slot = HandOff<std::unique_ptr<Counted>>;
using IfNotBegun = Slot::IfNotBegun;

TEST(HandOff, DeliveredValueIsTakenOnce)
{
    Slot slot;
    slot.Expect();
    ASSERT_TRUE(slot.Begin());
    EXPECT_TRUE(slot.Busy());
    slot.Deliver(std::make_unique<Counted>(7));
    EXPECT_FALSE(slot.Busy());
    auto taken = slot.Take(IfNotBegun::TakeNothing);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->value, 7);
    EXPECT_EQ(slot.Take(IfNotBegun::Wait), nullptr) << "a second take gets nothing, and does not wait";
    EXPECT_FALSE(slot.Open());
}

TEST(HandOff, NothingAnnouncedGivesNothingWithoutWaiting)
{
    Slot slot;
    EXPECT_FALSE(slot.Open());
    EXPECT_EQ(slot.Take(IfNotBegun::Wait), nullptr);
    EXPECT_FALSE(slot.Begin()) << "the maker makes nothing unannounced";
}

TEST(HandOff, TakenAsNothingBeforeBegunIsPassedBy)
{
    Slot slot;
    slot.Expect();
    EXPECT_EQ(slot.Take(IfNotBegun::TakeNothing), nullptr);
    EXPECT_FALSE(slot.Begin()) << "the taker makes it itself: the maker must not";
}

TEST(HandOff, GivenUpResultsAreFreedWhereverTheyStand)
{
    ASSERT_EQ(Counted::alive, 0);
    {
        // Given up while being made: freed by the maker when it delivers.
        Slot making;
        making.Expect();
        ASSERT_TRUE(making.Begin());
        making.Drop();
        EXPECT_TRUE(making.Busy()) << "the maker still works on it: its slot must be kept";
        making.Deliver(std::make_unique<Counted>(1));
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_FALSE(making.Busy());
        EXPECT_EQ(making.Take(IfNotBegun::Wait), nullptr);

        // Given up once ready: freed at once.
        Slot ready;
        ready.Expect();
        ASSERT_TRUE(ready.Begin());
        ready.Deliver(std::make_unique<Counted>(2));
        EXPECT_EQ(Counted::alive, 1);
        ready.Drop();
        EXPECT_EQ(Counted::alive, 0);

        // Given up before it was begun: never made.
        Slot waiting;
        waiting.Expect();
        waiting.Drop();
        EXPECT_FALSE(waiting.Begin());
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(HandOff, TakerWaitsForTheMakerOnAnotherThread)
{
    for (IfNotBegun notBegun : {IfNotBegun::Wait, IfNotBegun::TakeNothing}) {
        Slot slot;
        slot.Expect();
        // Wait: the taker may come before the maker has begun and still
        // gets its result. TakeNothing: begun first, so the taker waits.
        if (notBegun == IfNotBegun::TakeNothing) {
            ASSERT_TRUE(slot.Begin());
        }
        std::thread maker([&slot, notBegun] {
            if (notBegun == IfNotBegun::Wait && !slot.Begin()) {
                return;
            }
            std::this_thread::yield();
            slot.Deliver(std::make_unique<Counted>(42));
        });
        auto taken = slot.Take(notBegun);
        maker.join();
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->value, 42);
    }
}

}  // namespace
