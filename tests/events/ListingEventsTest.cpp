// Listing answers into the room list, the user list and the list of a picked room's
// members, with their filters; the local user's own nickname change.
#include "tests/events/EventsFixture.h"

namespace eventstest {
namespace {

namespace dispid = mschatpr::dispid;

using Item = std::pair<std::string, Variant>;

// Packs channel names into one list Variant. It serves both as the value of a "Channels" item and
// as a scripted answer to kItemNames; an empty vector gives an empty list, not a missing value.
Variant Names(std::vector<std::string> channels) {
    std::vector<Variant> v;
    for (const auto& c : channels) {
        v.push_back(Variant::Text(c));
    }
    return Variant(std::move(v));
}

class ListingEventsTest : public EventsTest {
protected:
    // Fires one listing answer: the channel first, null unless the test passes one, then the
    // items. Fire delivers before it returns, so the lists can be checked on the next line. The
    // temporary Ref from Items lives until that whole statement ends, which keeps the raw pointer
    // valid during delivery.
    void RoomAnswer(std::vector<Item> items, automation::Dispatch* channel = nullptr) {
        Fire(event::kChannelProperty,
             EventArgs().Add(Variant(channel)).Add(Items(std::move(items)).get()));
    }
    // Unlike a room answer, a user answer carries no channel: the items are its only argument.
    void UserAnswer(std::vector<Item> items) {
        Fire(event::kUserProperty, EventArgs().Add(Items(std::move(items)).get()));
    }
    // Reads each row across all columns of the list, so an expected row must name its empty cells
    // too.
    std::vector<std::vector<std::string>> Rows(const CChatListCtrl& list) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            rows.push_back(RowTexts(list, r));
        }
        return rows;
    }
};

TEST_F(ListingEventsTest, RoomAnswersBecomeRows) {
    using Cells = std::vector<std::string>;
    // The kind follows the exact value of "Modes", not single bits: 1 and 48 have names, while 49,
    // which is 48 + 1, and 0 read as unknown. Without the item the cell stays empty. The last cell
    // needs both a count and a capacity, and a capacity of -1 leaves it empty; any other negative
    // prints as unsigned 32-bit, so -2 becomes 4294967294. Item names are case-sensitive: "topic"
    // fills nothing.
    const struct {
        const char* name;
        std::vector<Item> items;
        Cells cells;  // room, topic, kind, members/capacity
    } cases[] = {
        {"private",
         {{"Name", Variant::Text("#big_room")},
          {"Topic", Variant::Text(KO("잡담"))},
          {"Modes", Variant(1)},
          {"MemberCount", Variant(3)},
          {"MaxMemberCount", Variant(10)}},
         {"big room", KO("잡담"), KO("비공개"), "3/10"}},
        {"public",
         {{"Name", Variant::Text("#a")}, {"Modes", Variant(48)}},
         {"a", "", KO("공개"), ""}},
        {"other modes",
         {{"Name", Variant::Text("#a")}, {"Modes", Variant(49)}},
         {"a", "", KO("미확인"), ""}},
        {"no modes",
         {{"Name", Variant::Text("#a")}, {"Modes", Variant(0)}},
         {"a", "", KO("미확인"), ""}},
        {"no kind at all", {{"Name", Variant::Text("#a")}}, {"a", "", "", ""}},
        {"count without capacity",
         {{"Name", Variant::Text("#a")}, {"MemberCount", Variant(3)}},
         {"a", "", "", ""}},
        {"no limit",
         {{"Name", Variant::Text("#a")},
          {"MemberCount", Variant(3)},
          {"MaxMemberCount", Variant(-1)}},
         {"a", "", "", ""}},
        {"unsigned cell",
         {{"Name", Variant::Text("#a")},
          {"MemberCount", Variant(0)},
          {"MaxMemberCount", Variant(-2)}},
         {"a", "", "", "0/4294967294"}},
        {"other items skipped",
         {{"Name", Variant::Text("#a")}, {"Owner", Variant(5)}, {"topic", Variant::Text("t")}},
         {"a", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one control, and each expects its own row to be the only one.
        ctrl->m_lstChannel.ClearRows();
        RoomAnswer(c.items);
        ExpectNoErrors();
        EXPECT_TRUE(runner.MessageBoxes().empty());
        EXPECT_EQ(Rows(ctrl->m_lstChannel), (std::vector<Cells>{c.cells}));
    }
}

// A collection that names an item twice: the walk reads it twice and keeps the later.
TEST_F(ListingEventsTest, ARepeatedItemKeepsItsLastValue) {
    // Counts the reads of "Topic" alone, so that the two reads can give different values.
    int reads = 0;
    // The scripted names replace the collection's own, which holds only "Name".
    fake.OnCall(Kind::Items, dispid::kItemNames, [](FakeObject&, std::vector<Variant>&) {
        return Names({"Name", "Topic", "Topic"});
    });
    // Any name other than "Topic" must really be in the collection, since the result of FindItem
    // is dereferenced unchecked. The first read of "Topic" gives "old" and the second "new", so a
    // walk that read it once, or kept the first value, would show "old".
    fake.OnCall(Kind::Items, dispid::kItem, [&reads](FakeObject& self, std::vector<Variant>& args) {
        const std::string n = args[0].ToCp949();
        if (n == "Topic")
            return Variant::Text(++reads == 1 ? "old" : "new");
        return *self.FindItem(n);
    });
    RoomAnswer({{"Name", Variant::Text("#a")}});
    ASSERT_EQ(ctrl->m_lstChannel.GetItemCount(), 1);
    EXPECT_EQ(ctrl->m_lstChannel.GetItemText(0, 1), "new");
}

// The walk reads every item the collection names, also those a row has no cell for: a
// read that fails there fails the whole answer.
TEST_F(ListingEventsTest, AnAnswerWhoseUnusedItemCannotBeReadAddsNoRow) {
    // Only the read of "Owner" throws; "Name" and "Nickname" are answered as usual, so the missing
    // rows can come only from the unused item.
    fake.OnCall(Kind::Items, dispid::kItem, [](FakeObject& self, std::vector<Variant>& args) {
        const std::string name = args[0].ToCp949();
        if (name == "Owner") {
            throw automation::DispatchError::Raised(0, KO("읽기 실패"));
        }
        return *self.FindItem(name);
    });
    // Filter 0 lists every user, so an empty user list below is due to the failed read and not to
    // the filter.
    ctrl->m_nUserFilter = 0;
    RoomAnswer({{"Name", Variant::Text("#a")}, {"Owner", Variant::Text("x")}});
    UserAnswer({{"Nickname", Variant::Text("_kim_")}, {"Owner", Variant::Text("x")}});
    EXPECT_EQ(ctrl->m_lstChannel.GetItemCount(), 0);
    EXPECT_EQ(ctrl->m_lstUser.GetItemCount(), 0);
    // Room and user answers report a failure under the same caption, hence two equal boxes.
    const std::string box = Box("OnChannelPropertyMschatpr", KO("읽기 실패"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{box, box}));
}

TEST_F(ListingEventsTest, RoomFilterByNameOrTopic) {
    // Filter 1 looks for the key in the name and 2 in the topic; the other values tried here list
    // everything, as does an empty key. The expected rows are in name order, although the answers
    // arrive as xabcx, ABC, other.
    const struct {
        int filter;
        std::string key;
        std::vector<std::string> listed;
    } cases[] = {
        {-1, "abc", {"ABC", "other", "xabcx"}},
        {0, "abc", {"ABC", "other", "xabcx"}},
        {1, "abc", {"xabcx"}},  // byte-exact, case-sensitive
        {1, "", {"ABC", "other", "xabcx"}},
        {2, "abc", {"other"}},  // the topic of "other" holds the key
        {7, "abc", {"ABC", "other", "xabcx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        ctrl->m_lstChannel.ClearRows();
        ctrl->m_nChannelFilter = c.filter;
        ctrl->m_strChannelKey = c.key;
        // The topic "t" does not hold the key, so under filter 2 this room and the next drop out
        // although the name here contains "abc".
        RoomAnswer({{"Name", Variant::Text("#xabcx")}, {"Topic", Variant::Text("t")}});
        RoomAnswer({{"Name", Variant::Text("#ABC")}, {"Topic", Variant::Text("t")}});
        RoomAnswer({{"Name", Variant::Text("#other")}, {"Topic", Variant::Text("about abc")}});
        std::vector<std::string> listed;
        for (int r = 0; r < ctrl->m_lstChannel.GetItemCount(); ++r) {
            listed.push_back(ctrl->m_lstChannel.GetItemText(r, 0));
        }
        EXPECT_EQ(listed, c.listed);
    }
}

// An answer that names a joined channel is dropped silently, while one that cannot be read is
// dropped with a message box.
TEST_F(ListingEventsTest, RoomAnswerOfAJoinedChannelOrUnreadableAddsNoRow) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    Forget();
    ctrl->m_lstChannel.ClearRows();
    RoomAnswer({{"Name", Variant::Text("#lobby")}}, channel.get());
    EXPECT_EQ(ctrl->m_lstChannel.GetItemCount(), 0);
    EXPECT_TRUE(runner.MessageBoxes().empty());

    // A count that is no number, or a list of names that fails.
    RoomAnswer({{"Name", Variant::Text("#a")}, {"MemberCount", Variant::Text("many")}});
    fake.FailCall(Kind::Items, dispid::kItemNames, KO("목록 없음"), 0, 1);
    RoomAnswer({{"Name", Variant::Text("#b")}});
    EXPECT_EQ(ctrl->m_lstChannel.GetItemCount(), 0);
    // Stops the test here if a box is missing, as the lines below index both.
    ASSERT_EQ(runner.MessageBoxes().size(), 2u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "OnChannelPropertyMschatpr");
    EXPECT_EQ(Boxes()[1], Box("OnChannelPropertyMschatpr", KO("목록 없음")));
}

TEST_F(ListingEventsTest, UserAnswersByFilter) {
    using Cells = std::vector<std::string>;
    // Of several channels the row shows only the first, by its display name: "#big_room" and
    // "#other" give "big room".
    const std::vector<Item> kim = {{"Nickname", Variant::Text("_kim_")},
                                   {"UserName", Variant::Text("~kim")},
                                   {"Channels", Names({"#big_room", "#other"})}};
    const std::vector<Item> alice = {{"Nickname", Variant::Text("_alice_")},
                                     {"UserName", Variant::Text("alice")},
                                     {"Channels", Names({})}};
    // "Channels" as plain text instead of a list leaves the cell empty, just as the empty list of
    // alice does.
    const std::vector<Item> lee = {{"Nickname", Variant::Text("_lee_")},
                                   {"UserName", Variant::Text("lee9")},
                                   {"Channels", Variant::Text("#single")}};
    // Filters 0 to 2 fill the user list, 3 fills the member list instead, and 4 fills neither.
    // Rows come in nickname order, although kim is answered first.
    const struct {
        const char* name;
        int filter;
        std::string key;
        std::vector<Cells> users;
        std::vector<Cells> members;  // list 1003
    } cases[] = {
        {"all",
         0,
         "",
         {{"alice", "alice", ""}, {"kim", "~kim", "big room"}, {"lee", "lee9", ""}},
         {}},
        {"by nickname", 1, "li", {{"alice", "alice", ""}}, {}},
        {"by nickname, case matters", 1, "KIM", {}, {}},
        {"by user id", 2, "~", {{"kim", "~kim", "big room"}}, {}},
        // Only the "~" of an unverified id is dropped: "alice" stays whole.
        {"a picked room's members",
         3,
         "",
         {},
         {{"alice", "alice"}, {"kim", "kim"}, {"lee", "lee9"}}},
        {"unknown kind", 4, "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied and both are compared in each case, so a row that lands in the
        // wrong list is noticed.
        ctrl->m_lstUser.ClearRows();
        ctrl->m_lstChannelMember.ClearRows();
        ctrl->m_nUserFilter = c.filter;
        ctrl->m_strUserKey = c.key;
        // UserAnswer takes its items by value, so the same three answers serve every case.
        UserAnswer(kim);
        UserAnswer(alice);
        UserAnswer(lee);
        ExpectNoErrors();
        EXPECT_TRUE(runner.MessageBoxes().empty());
        EXPECT_EQ(Rows(ctrl->m_lstUser), c.users);
        EXPECT_EQ(Rows(ctrl->m_lstChannelMember), c.members);
    }
}

TEST_F(ListingEventsTest, UnreadableUserAnswerAddsNoRow) {
    // With every user let through, only the failing item read can keep the row out.
    ctrl->m_nUserFilter = 0;
    fake.FailCall(Kind::Items, dispid::kItem, KO("읽기 실패"), 0, 1);
    UserAnswer({{"Nickname", Variant::Text("_kim_")}});
    EXPECT_EQ(ctrl->m_lstUser.GetItemCount(), 0);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Box("OnChannelPropertyMschatpr", KO("읽기 실패"))}));
}

TEST_F(ListingEventsTest, OnlyTheLocalUsersNicknameChangeIsTakenOver) {
    // The change counts only when the wire nickname is the local user's and the property is
    // "Nickname". A value that is no text is then taken as an empty nickname, and the box is still
    // shown.
    const struct {
        const char* name;
        std::string who;
        std::string property;
        Variant value;
        std::string wireAfter;
        std::vector<std::string> boxes;
    } cases[] = {
        {"another user", "_kim_", "Nickname", Variant::Text("_lee_"), "_me_", {}},
        {"another property", "_me_", "UserName", Variant::Text("_lee_"), "_me_", {}},
        {"the local user",
         "_me_",
         "Nickname",
         Variant::Text(KO("_새이름_")),
         KO("_새이름_"),
         {Box(KO("대화명 변경"), KO("대화명이 '새이름'(으)로 변경되었습니다."))}},
        {"no text",
         "_me_",
         "Nickname",
         Variant(5),
         "",
         {Box(KO("대화명 변경"), KO("대화명이 ''(으)로 변경되었습니다."))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have renamed the local user. Without this reset "_me_" would no
        // longer be the local user in the "no text" case, which follows a rename.
        ctrl->m_strWireNickname = "_me_";
        g_strMyNickname = "me";
        Forget();
        Fire(event::kUserPropertyChanged,
             EventArgs().Add(c.who).Add("").Add(c.property).Add(Variant()).Add(c.value));
        EXPECT_EQ(ctrl->m_strWireNickname, c.wireAfter);
        // The wire and display forms must change together: "_새이름_" goes with "새이름".
        EXPECT_EQ(g_strMyNickname, ToDisplayNickname(c.wireAfter));
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

}  // namespace
}  // namespace eventstest
