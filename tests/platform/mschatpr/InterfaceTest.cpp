// The numbers of the chat protocol control's interface are the ones the control and every
// implementation of the component were built against: each name stands for its number.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Errors.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"

namespace {

// One row of a table: the constant from the header beside the number written out by hand. The
// 64-bit fields take constants of different integer types without narrowing, such as 0x10000030
// next to 0.
struct Number {
    const char* name;
    std::int64_t value;
    std::int64_t expected;
};

// EXPECT rather than ASSERT, so one run reports every number that differs, each under its row's
// name.
void ExpectNumbers(std::initializer_list<Number> numbers) {
    for (const Number& n : numbers) {
        EXPECT_EQ(n.value, n.expected) << n.name;
    }
}

// The expected numbers are literals on purpose: taken from the header, they would follow any
// change there and the test could not fail. A new constant is not covered until it gets a row
// here.
TEST(ChatProtocolInterface, Dispids) {
    namespace d = mschatpr::dispid;
    ExpectNumbers({
        {"channel maker", d::kChannels, 46},
        {"new items", d::kNewItems, 47},
        {"login", d::kLogin, 92},
        {"room listing", d::kListChannels, 95},
        {"user listing", d::kListUsers, 98},
        {"new nickname", d::kChangeNickname, 104},
        {"private note", d::kSendPrivateMessage, 108},
        {"new channel object", d::kAddChannel, 80},
        {"discard a channel object", d::kRemoveChannel, 81},
        {"channel number", d::kChannelNumber, 10},
        {"channel state", d::kChannelState, 11},
        {"channel name", d::kChannelName, 12},
        {"topic", d::kChannelTopic, 13},
        {"items of a property", d::kChannelProperty, 17},
        {"create and enter", d::kCreateChannel, 60},
        {"enter", d::kJoinChannel, 61},
        {"leave", d::kLeaveChannel, 62},
        {"send", d::kSendMessage, 63},
        {"invite", d::kInviteMember, 64},
        {"member property asked", d::kQueryMemberProperty, 66},
        {"member property set", d::kChangeMemberProperty, 67},
        {"ban", d::kBanMembers, 68},
        {"kick", d::kKickMember, 69},
        {"channel property set", d::kChangeChannelProperty, 71},
        {"items kind", d::kItemsKind, 1},
        {"item names", d::kItemNames, 2},
        {"one item", d::kItem, 4},
    });
}

// The events fill 110 to 131 without a gap, the ones named only by their number included. The
// states after them are separate sets that reuse small numbers: 2 is both kNicknameRefused and
// kOpen, 0 both kDisconnected and kClosed, so a bare value means nothing without its namespace.
TEST(ChatProtocolInterface, EventsAndTheirValues) {
    namespace e = mschatpr::event;
    ExpectNumbers({
        {"connection state", e::kConnectionState, 110},
        {"error", e::kError, 111},
        {"channel state", e::kChannelState, 112},
        {"channel error", e::kChannelError, 113},
        {"114", e::kIgnored114, 114},
        {"list done", e::kListDone, 115},
        {"add member", e::kAddMember, 116},
        {"remove member", e::kRemoveMember, 117},
        {"user property", e::kUserProperty, 118},
        {"user property changed", e::kUserPropertyChanged, 119},
        {"member property", e::kMemberProperty, 120},
        {"member property changed", e::kMemberPropertyChanged, 121},
        {"kick member", e::kKickMember, 122},
        {"channel property", e::kChannelProperty, 123},
        {"channel property changed", e::kChannelPropertyChanged, 124},
        {"125", e::kIgnored125, 125},
        {"invitation", e::kInvitation, 126},
        {"127", e::kIgnored127, 127},
        {"private message", e::kPrivateMessage, 128},
        {"129", e::kIgnored129, 129},
        {"message", e::kMessage, 130},
        {"131", e::kIgnored131, 131},
        {"logged in", mschatpr::state::kLoggedIn, 4},
        {"another nickname wanted", mschatpr::state::kNicknameRefused, 2},
        {"disconnected", mschatpr::state::kDisconnected, 0},
        {"channel open", mschatpr::channelstate::kOpen, 2},
        {"channel closed", mschatpr::channelstate::kClosed, 0},
        {"user listing done", mschatpr::listdone::kUsers, 1},
        {"member listing done", mschatpr::listdone::kMembers, 5},
    });
}

TEST(ChatProtocolInterface, ErrorCodesAndWhereTheirDescriptionsNameSomething) {
    namespace c = mschatpr::code;
    using mschatpr::Named;
    // Ties an error code to what NameStart and NameIn tell about its description: the offset where
    // a name begins, and whether that name is a room's or a member's.
    struct Case {
        std::uint16_t code;
        std::uint16_t expected;
        std::size_t start;
        Named named;
    };
    // In each row kNoName goes with Named::Nothing, and a real offset with Room or Member. The
    // whisper codes differ from their plain partners in just this: 3162 names a member from offset
    // 1, 3161 names nothing, and 3166 and 3165 pair up the same way. An offset belongs to the
    // exact wording of its description, so a reworded text needs a new one.
    const Case cases[] = {
        {c::kNotConnected, 3025, mschatpr::kNoName, Named::Nothing},
        {c::kPasswordNeeded, 3067, mschatpr::kNoName, Named::Nothing},
        {c::kChannelFull, 3072, 13, Named::Room},
        {c::kAlreadyInChannel, 3075, 12, Named::Member},
        {c::kChannelExists, 3079, 13, Named::Room},
        {c::kNicknameInUse, 3104, 14, Named::Member},
        {c::kNoSuchNickname, 3106, 36, Named::Member},
        {c::kSilent, 3133, mschatpr::kNoName, Named::Nothing},
        {c::kBanned, 3144, 34, Named::Room},
        {c::kWhisperNotSent, 3162, 1, Named::Member},
        {c::kNotSent, 3161, mschatpr::kNoName, Named::Nothing},
        {c::kWhisperMaybeSent, 3166, 1, Named::Member},
        {c::kMaybeSent, 3165, mschatpr::kNoName, Named::Nothing},
    };
    for (const Case& k : cases) {
        // The trace shows the literal, not the constant, so a failure still points to its row when
        // the constant itself is what changed.
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(k.code, k.expected);
        // Both lookups go by the header's constant, the value that callers pass, and not by the
        // literal beside it.
        EXPECT_EQ(mschatpr::NameStart(k.code), k.start);
        EXPECT_EQ(mschatpr::NameIn(k.code), k.named);
    }
}

TEST(ChatProtocolInterface, Modes) {
    // Host and ordinary member are separate bits, 0x100 and 0x200. Whisper is written in decimal:
    // 32 is the single bit 0x20, while chat is 0 and so has no bit to test for; it can only be
    // recognised by comparing.
    ExpectNumbers({
        {"host", mschatpr::member::kHost, 0x100},
        {"ordinary member", mschatpr::member::kOrdinary, 0x200},
        {"private at creation", mschatpr::channel::kCreatePrivate, 0x10000001},
        {"public at creation", mschatpr::channel::kCreatePublic, 0x10000030},
        {"private", mschatpr::channel::kPrivate, 1},
        {"public", mschatpr::channel::kPublic, 0x30},
        {"chat", mschatpr::message::kChat, 0},
        {"whisper", mschatpr::message::kWhisper, 32},
    });
    // The kKind mask must turn a creation mode into the plain mode of the same channel: 0x10000001
    // becomes 1 and 0x10000030 becomes 0x30. It therefore has to keep the bits of 0x31 and drop
    // 0x10000000; a mask that lost one of the 0x30 bits would pass the private check and fail the
    // public one.
    EXPECT_EQ(mschatpr::channel::kCreatePrivate & mschatpr::channel::kKind,
              mschatpr::channel::kPrivate);
    EXPECT_EQ(mschatpr::channel::kCreatePublic & mschatpr::channel::kKind,
              mschatpr::channel::kPublic);
}

}  // namespace
