// The keyboard's held bytes: order kept, bytes put back in front, a full room, spans taken out.
#include <string>

#include <gtest/gtest.h>

#include "console/input/held_bytes.h"

namespace {

class HeldBytesTest : public testing::Test {
protected:
    void hold(const std::string& bytes)
    {
        for (const char byte : bytes)
            held.hold(static_cast<unsigned char>(byte));
    }
    void holdInFront(const std::string& bytes)
    {
        held.holdInFront(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    void read(const std::string& bytes)
    {
        ASSERT_LE(bytes.size(), HeldBytes::readRoom());
        std::copy(bytes.begin(), bytes.end(), held.readSpace());
        held.haveRead(bytes.size());
    }
    std::string contents() const { return std::string(reinterpret_cast<const char*>(held.data()), held.size()); }
    std::string takeAll()
    {
        std::string taken;
        while (!held.empty())
            taken += static_cast<char>(held.take());
        return taken;
    }

    HeldBytes held;
};

TEST_F(HeldBytesTest, OldestFirst)
{
    EXPECT_TRUE(held.empty());
    hold("ab");
    read(""); // nothing held: a read starts the room afresh
    read("xyz");
    hold("w");
    EXPECT_EQ(held.front(), 'x');
    EXPECT_EQ(held.take(), 'x');
    EXPECT_EQ(takeAll(), "yzw");
    EXPECT_TRUE(held.empty());
}

TEST_F(HeldBytesTest, BytesPutBackComeFirst)
{
    read("cd");
    holdInFront("ab");
    EXPECT_EQ(contents(), "abcd");
    EXPECT_EQ(held.take(), 'a');
    holdInFront("0"); // into the byte just taken
    EXPECT_EQ(takeAll(), "0bcd");
    holdInFront(""); // nothing, into an empty room
    EXPECT_TRUE(held.empty());
}

// A read may fill all but the front room: what the width question puts back
// fits in front of it without losing a byte.
TEST_F(HeldBytesTest, AFullReadLeavesRoomInFront)
{
    const std::string typed(HeldBytes::readRoom(), 'k');
    read(typed);
    const std::string keys(HeldBytes::frontRoom, 'p');
    holdInFront(keys);
    EXPECT_EQ(held.size(), HeldBytes::capacity);
    EXPECT_EQ(contents(), keys + typed);
}

// Where the room is short, the newest bytes make way for those put in front;
// more than the whole room keeps its first bytes.
TEST_F(HeldBytesTest, PutBackIntoAFullRoom)
{
    hold(std::string(HeldBytes::capacity, 'n'));
    holdInFront("ab");
    EXPECT_EQ(held.size(), HeldBytes::capacity);
    EXPECT_EQ(contents(), "ab" + std::string(HeldBytes::capacity - 2, 'n'));

    std::string tooMany(HeldBytes::capacity + 3, 'x');
    tooMany.front() = 'f';
    holdInFront(tooMany);
    EXPECT_EQ(contents(), tooMany.substr(0, HeldBytes::capacity));
}

// At capacity a byte held is dropped, unless taking from the front made room.
TEST_F(HeldBytesTest, OverflowAtCapacity)
{
    std::string full(HeldBytes::capacity, 'a');
    full.back() = 'z';
    hold(full);
    hold("!");
    EXPECT_EQ(contents(), full);

    EXPECT_EQ(held.take(), 'a');
    hold("!"); // the room taken at the front is used at the back
    hold("?"); // and then it is full again
    EXPECT_EQ(held.size(), HeldBytes::capacity);
    const std::string now = contents();
    EXPECT_EQ(now.substr(now.size() - 2), "z!");
}

TEST_F(HeldBytesTest, RemovingASpan)
{
    const struct {
        std::size_t from, length;
        const char* left;
    } cases[] = {
        {0, 2, "cdef"}, {2, 2, "abef"},   {4, 2, "abcd"},
        {0, 6, ""},     {3, 0, "abcdef"}, {4, 9, "abcd"}, // a span beyond the end stops at it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "+" << c.length);
        takeAll();
        hold("__abcdef");
        held.take(); // the span counts from the oldest byte held, not the room's start
        held.take();
        held.remove(c.from, c.length);
        EXPECT_EQ(contents(), c.left);
        hold("g");
        EXPECT_EQ(takeAll(), std::string(c.left) + "g");
    }
}

} // namespace
