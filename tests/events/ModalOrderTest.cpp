// Chat under an open modal of the control, whoever opened it: lines, member changes,
// topics, listing rows and errors arrive at once; an event that could change rooms, slots
// or tabs waits with everything after it until the modal has closed, so that a command is
// never interleaved with such a handler; one whose only effect is a dialog of its own (a
// note, an invitation) is set aside until then and the chat behind it goes on. A box
// that a handler raises holds nothing up.
#include <algorithm>
#include <functional>
#include <tuple>

#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "tests/events/EventsFixture.h"

namespace eventstest {
namespace {

namespace code = mschatpr::code;
namespace dispid = mschatpr::dispid;

class ModalOrderTest : public EventsTest {
protected:
    void Line(FakeObject* channel, const std::string& sender, const std::string& text) {
        Fire(event::kMessage, EventArgs()
                                  .Add(channel)
                                  .Add(ToWireNickname(sender))
                                  .Add(std::int32_t{0})
                                  .AddByRef(Variant::Text(text))
                                  .Add(Variant())
                                  .Add(Variant()));
    }
    void Property(FakeObject* channel, const std::string& member, const std::string& property,
                  Variant value) {
        Fire(event::kMemberPropertyChanged, EventArgs()
                                                .Add(channel)
                                                .Add(ToWireNickname(member))
                                                .Add("")
                                                .Add(property)
                                                .Add(Variant())
                                                .AddByRef(std::move(value)));
    }
    static bool Has(CRoom& room, const std::string& text) {
        return History(room).find(text) != std::string::npos;
    }
};

// Two rooms open: the lobby, where the chat goes on, and another one.
class ChatUnderAModal : public ModalOrderTest,
                        public testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override {
        ModalOrderTest::SetUp();
        lobby = OpenRoom("#lobby");
        other = OpenRoom("#other");
        AddMember(lobby.get(), "me");
        AddMember(lobby.get(), "kim");
        AddMember(lobby.get(), "park");
        ListingDone(lobby.get(), mschatpr::listdone::kMembers);
        Forget();
    }

public:
    // The modals met while chatting: a note that arrived, the notice of being kicked out
    // of the other room, and a box answering the user's own command.
    void OpenNote(const std::function<void()>& whileOpen) {
        runner.ExpectDialog(IDD_NOTE,
                            {step::Inspect([whileOpen](ui::CDialogDriver&) { whileOpen(); }),
                             step::Click(ui::IDCANCEL)});
        Fire(event::kPrivateMessage, EventArgs()
                                         .Add("_choi_")
                                         .Add(std::int32_t{0})
                                         .AddByRef(Variant::Text(KO("쪽지")))
                                         .Add(Variant()));
    }
    void OpenKicked(const std::function<void()>& whileOpen) {
        runner.ExpectDialog(IDD_KICKED,
                            {step::Inspect([whileOpen](ui::CDialogDriver&) { whileOpen(); }),
                             step::Click(ui::IDOK)});
        Fire(event::kKickMember,
             EventArgs().Add(other.get()).Add("_me_").Add("_boss_").Add(KO("도배")));
    }
    void OpenBox(const std::function<void()>& whileOpen) {
        // A whisper from the host page with nobody picked in the member list.
        runner.WhileNextBoxOpen(whileOpen);
        ctrl->SendWhisper("psst");
    }

    // The events that wait; each gives what the user sees once it has been delivered.
    std::function<bool()> CloseTheOtherRoom() {
        other->state = 0;
        Fire(event::kChannelState,
             EventArgs().Add(other.get()).Add(mschatpr::channelstate::kClosed));
        return [this] { return Slots()[1].empty() && TabTexts().size() == 3; };
    }
    std::function<bool()> TheRoomsPasswordWanted() {
        runner.ExpectDialog(IDD_PASSWORD, {step::Click(ui::IDCANCEL)});
        Fire(event::kChannelError, EventArgs()
                                       .Add(other.get())
                                       .Add(std::int32_t{code::kPasswordNeeded})
                                       .Add(KO("비밀번호")));
        return [this] { return runner.PendingDialogs() == 0; };
    }

    // The events set aside; each gives what the user sees once its dialog has been shown.
    std::function<bool()> ANote() {
        runner.ExpectDialog(IDD_NOTE, {step::Click(ui::IDCANCEL)});
        Fire(event::kPrivateMessage, EventArgs()
                                         .Add("_choi_")
                                         .Add(std::int32_t{0})
                                         .AddByRef(Variant::Text(KO("또 쪽지")))
                                         .Add(Variant()));
        return [this] { return runner.PendingDialogs() == 0; };
    }
    std::function<bool()> AnInvitation() {
        runner.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDCANCEL)});
        Fire(event::kInvitation,
             EventArgs().Add("#party").Add(Items({{"Nickname", Variant::Text("_lee_")}}).get()));
        return [this] { return runner.PendingDialogs() == 0; };
    }
    std::function<bool()> TheUserKickedWithAReason() {
        runner.ExpectDialog(IDD_KICKED, {step::Click(ui::IDOK)});
        Fire(event::kKickMember,
             EventArgs().Add(lobby.get()).Add("_me_").Add("_boss_").Add(KO("그만")));
        return [this] { return runner.PendingDialogs() == 0; };
    }

    // The errors, which only raise a box or draw; each gives what the user sees.
    std::function<bool()> AnError() {
        Fire(event::kError,
             EventArgs().Add(std::int32_t{9999}).Add(KO("알 수 없는 오류")).Add(Variant()));
        return [this] { return Counted(Box(KO("에러"), KO("알 수 없는 오류"))); };
    }
    std::function<bool()> AChannelError() {
        Fire(event::kChannelError, EventArgs()
                                       .Add(other.get())
                                       .Add(std::int32_t{code::kChannelFull})
                                       .Add("_#other' full"));
        return [this] {
            return Counted(Box(KO("채널 에러"), KO("대화방 'other'은(는) 만원입니다.")));
        };
    }
    std::function<bool()> ALineNotSent() {
        Fire(event::kChannelError, EventArgs()
                                       .Add(lobby.get())
                                       .Add(std::int32_t{code::kNotSent})
                                       .Add(KO("보내지 못한 말\r\n못 간 말")));
        return [this] {
            return Has(RoomOf(lobby.get()), KO("연결이 끊어져 보내지 못했습니다: 못 간 말"));
        };
    }
    bool Counted(const std::string& box) {
        const std::vector<std::string> boxes = Boxes();
        const auto shown = std::find_if(
            runner.MessageBoxes().begin(), runner.MessageBoxes().end(),
            [&](const ui::CMessageBoxRecord& b) { return Box(b.caption, b.text) == box; });
        return std::count(boxes.begin(), boxes.end(), box) == 1 && !shown->modal;
    }
    std::function<bool()> TheUsersNewNickname() {
        // The component tells the user's own rename first, then the rooms': the room goes
        // on showing the name the control knows until both are delivered.
        Fire(event::kUserPropertyChanged, EventArgs()
                                              .Add("_me_")
                                              .Add("")
                                              .Add("Nickname")
                                              .Add(Variant())
                                              .AddByRef(Variant::Text("_me2_")));
        Property(lobby.get(), "me", "Nickname", Variant::Text("_me2_"));
        return [this] {
            CMemberListCtrl& members = RoomOf(lobby.get()).m_lstMember;
            return g_strMyNickname == "me2" && members.FindMember("me2") >= 0 &&
                   members.FindMember("me") < 0;
        };
    }

protected:
    Ref<FakeObject> lobby;
    Ref<FakeObject> other;
};

using ModalOpener = void (ChatUnderAModal::*)(const std::function<void()>&);
using Waiting = std::function<bool()> (ChatUnderAModal::*)();
const std::pair<const char*, ModalOpener> kModals[] = {
    {"NoteDialog", &ChatUnderAModal::OpenNote},
    {"KickedDialog", &ChatUnderAModal::OpenKicked},
    {"PlainBox", &ChatUnderAModal::OpenBox},
};
const std::pair<const char*, Waiting> kWaiting[] = {
    {"AChannelClosing", &ChatUnderAModal::CloseTheOtherRoom},
    {"TheUsersOwnRename", &ChatUnderAModal::TheUsersNewNickname},
    {"TheRoomsPasswordWanted", &ChatUnderAModal::TheRoomsPasswordWanted},
};
const std::pair<const char*, Waiting> kSetAside[] = {
    {"ANote", &ChatUnderAModal::ANote},
    {"AnInvitation", &ChatUnderAModal::AnInvitation},
    {"TheUserKickedWithAReason", &ChatUnderAModal::TheUserKickedWithAReason},
};
const std::pair<const char*, Waiting> kErrors[] = {
    {"AnError", &ChatUnderAModal::AnError},
    {"AChannelError", &ChatUnderAModal::AChannelError},
    {"ALineNotSent", &ChatUnderAModal::ALineNotSent},
};

TEST_P(ChatUnderAModal, DrawingArrivesAtOnceWhatWaitsHoldsBackWhatFollows) {
    const auto [modal, waiting] = GetParam();
    CRoom& room = RoomOf(lobby.get());
    std::function<bool()> delivered;
    bool opened = false;
    (this->*kModals[modal].second)([&] {
        opened = true;
        Line(lobby.get(), "kim", KO("안녕하세요"));
        AddMember(lobby.get(), "lee");
        Property(lobby.get(), "kim", "Nickname", Variant::Text("_kimchi_"));
        Property(lobby.get(), "lee", "Modes", Variant(std::int32_t{0x100}));
        Fire(event::kChannelPropertyChanged, EventArgs()
                                                 .Add(lobby.get())
                                                 .Add("")
                                                 .Add("Topic")
                                                 .Add(Variant())
                                                 .AddByRef(Variant::Text(KO("새 주제"))));
        Fire(event::kRemoveMember, EventArgs().Add(lobby.get()).Add("_park_"));
        Fire(event::kKickMember,
             EventArgs().Add(lobby.get()).Add("_choi_").Add("_kimchi_").Add(""));
        Fire(event::kChannelProperty, EventArgs()
                                          .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                                          .Add(Items({{"Name", Variant::Text("#hall")}}).get()));
        EXPECT_TRUE(Has(room, KO("kim\t:  안녕하세요\n")));
        EXPECT_TRUE(Has(room, KO("'lee'님이 들어오셨습니다.")));
        EXPECT_TRUE(Has(room, KO("'kim'님이 'kimchi'(으)로 대화명을 변경했습니다.")));
        EXPECT_TRUE(Has(room, KO("'lee'님이 새로운 방장이 되었습니다.")));
        EXPECT_TRUE(Has(room, KO("대화방 주제가 '새 주제'로 변경되었습니다.")));
        EXPECT_TRUE(Has(room, KO("'park'님이 나가셨습니다.")));
        EXPECT_TRUE(Has(room, KO("'choi'님은 추방당했습니다.")));
        EXPECT_GE(room.m_lstMember.FindMember("kimchi"), 0);
        EXPECT_LT(room.m_lstMember.FindMember("park"), 0);
        EXPECT_EQ(ctrl->m_lstChannel.FindItem("hall"), 0);

        delivered = (this->*kWaiting[waiting].second)();
        Line(lobby.get(), "kimchi", KO("나중에"));
        EXPECT_FALSE(delivered()) << "delivered under the modal";
        EXPECT_FALSE(Has(room, KO("나중에"))) << "went before an event that waits";
    });
    ASSERT_TRUE(opened);
    Deliver();
    ExpectNoErrors();
    EXPECT_TRUE(delivered());
    EXPECT_TRUE(Has(room, KO("kimchi\t:  나중에\n")));
}

// An event whose only effect is a dialog of its own waits aside until the modal has
// closed; the chat after it goes on meanwhile, and then its dialog comes.
class SetAsideUnderAModal : public ChatUnderAModal {};

TEST_P(SetAsideUnderAModal, WhatOnlyOpensADialogOfItsOwnWaitsAsideAndTheChatGoesOn) {
    const auto [modal, aside] = GetParam();
    CRoom& room = RoomOf(lobby.get());
    std::function<bool()> shown;
    bool opened = false;
    (this->*kModals[modal].second)([&] {
        opened = true;
        shown = (this->*kSetAside[aside].second)();
        EXPECT_FALSE(shown()) << "shown under the modal";
        Line(lobby.get(), "kim", KO("그 뒤의 줄"));
        AddMember(lobby.get(), "lee");
        EXPECT_TRUE(Has(room, KO("kim\t:  그 뒤의 줄\n"))) << "the chat waited behind it";
        EXPECT_TRUE(Has(room, KO("'lee'님이 들어오셨습니다.")));
        EXPECT_FALSE(shown());
    });
    ASSERT_TRUE(opened);
    Deliver();
    ExpectNoErrors();
    EXPECT_TRUE(shown());
}

// An error only raises a box, shown without waiting, or draws a line: it goes at once,
// and so does the chat after it.
class ErrorUnderAModal : public ChatUnderAModal {};

TEST_P(ErrorUnderAModal, AnErrorIsShownAtOnceAndHoldsNothingUp) {
    const auto [modal, error] = GetParam();
    CRoom& room = RoomOf(lobby.get());
    bool opened = false;
    (this->*kModals[modal].second)([&] {
        opened = true;
        EXPECT_TRUE((this->*kErrors[error].second)()) << "it waited for the modal";
        Line(lobby.get(), "kim", KO("그 뒤의 줄"));
        EXPECT_TRUE(Has(room, KO("kim\t:  그 뒤의 줄\n"))) << "the chat waited behind it";
    });
    ASSERT_TRUE(opened);
    Deliver();
    ExpectNoErrors();
}

// Each modal with each event of a list; the test's name gives both.
template <std::size_t N>
auto EveryModalWith(const std::pair<const char*, Waiting> (&events)[N]) {
    return [&events](const testing::TestParamInfo<std::tuple<int, int>>& p) {
        return std::string(kModals[std::get<0>(p.param)].first) + "_" +
               events[std::get<1>(p.param)].first;
    };
}
INSTANTIATE_TEST_SUITE_P(Modals, ChatUnderAModal,
                         testing::Combine(testing::Range(0, 3),
                                          testing::Range(0, int(std::size(kWaiting)))),
                         EveryModalWith(kWaiting));
INSTANTIATE_TEST_SUITE_P(Modals, SetAsideUnderAModal,
                         testing::Combine(testing::Range(0, 3),
                                          testing::Range(0, int(std::size(kSetAside)))),
                         EveryModalWith(kSetAside));
INSTANTIATE_TEST_SUITE_P(Modals, ErrorUnderAModal,
                         testing::Combine(testing::Range(0, 3),
                                          testing::Range(0, int(std::size(kErrors)))),
                         EveryModalWith(kErrors));

// A box that an event's handler raises is shown without waiting: the handler finishes as
// if 확인 had been pressed, and the events after it are delivered in the same turn.
TEST_F(ModalOrderTest, ABoxAHandlerRaisesHoldsNothingUp) {
    Ref<FakeObject> lobby = OpenRoom("#lobby");
    AddMember(lobby.get(), "kim");
    const struct {
        const char* name;
        std::function<void()> fire;
        std::string box;
        std::function<bool()> finished;  // what the handler does after its box
    } cases[] = {
        {"logged in",
         [&] {
             ctrl->EnableWindow(false);
             fake.Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kLoggedIn));
         },
         Box(KO("로그인"), KO("서버에 로그인 되었습니다.")),
         [&] { return ctrl->IsWindowEnabled() && host->Saw("2:4"); }},
        {"an error",
         [&] {
             fake.Fire(event::kError, EventArgs().Add(std::int32_t{1}).Add("gone").Add(Variant()));
         },
         Box(KO("에러"), "gone"), [] { return true; }},
        {"a channel error",
         [&] {
             fake.Fire(event::kChannelError,
                       EventArgs().Add(lobby.get()).Add(std::int32_t{1}).Add("no"));
         },
         Box(KO("채널 에러"), "no"), [] { return true; }},
        {"the user's new nickname",
         [&] {
             fake.Fire(event::kUserPropertyChanged, EventArgs()
                                                        .Add(ctrl->m_strWireNickname)
                                                        .Add("")
                                                        .Add("Nickname")
                                                        .Add(Variant())
                                                        .AddByRef(Variant::Text("_me2_")));
         },
         Box(KO("대화명 변경"), KO("대화명이 'me2'(으)로 변경되었습니다.")),
         [] { return g_strMyNickname == "me2"; }},
        {"the user kicked",
         [&] {
             fake.Fire(event::kKickMember,
                       EventArgs().Add(lobby.get()).Add("_me2_").Add("_boss_").Add(""));
         },
         Box(KO("추방"), KO(" 'boss'님이 당신을 추방하였습니다.")), [] { return true; }},
        {"a member whose modes cannot be read",
         [&] {
             fake.Fire(event::kAddMember,
                       EventArgs().Add(lobby.get()).Add("_lee_").Add(Items({}).get()));
         },
         Box("OnAddMemberMschatpr", "no item named 'Modes'"), [] { return true; }},
        {"a reply that cannot be sent",
         [&] {
             fake.FailCall(Kind::Control, dispid::kSendPrivateMessage, KO("보낼 수 없음"), 1, 1);
             runner.ExpectDialog(IDD_NOTE,
                                 {step::Click(ui::IDOK), step::Type(IDC_NOTE_MESSAGE, "re"),
                                  step::Click(ui::IDOK)});
             fake.Fire(event::kPrivateMessage, EventArgs()
                                                   .Add("_choi_")
                                                   .Add(std::int32_t{0})
                                                   .AddByRef(Variant::Text("hi"))
                                                   .Add(Variant()));
         },
         Box("LogIn", KO("보낼 수 없음")), [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.Clear();
        c.fire();
        Line(lobby.get(), "kim", c.name);  // fired, and so delivered, after the box's event
        ExpectNoErrors();
        ASSERT_FALSE(runner.MessageBoxes().empty());
        const ui::CMessageBoxRecord& box = runner.MessageBoxes().front();
        EXPECT_EQ(Box(box.caption, box.text).substr(0, c.box.size()), c.box);
        EXPECT_FALSE(box.modal) << "it waited for its 확인";
        EXPECT_TRUE(c.finished());
        EXPECT_TRUE(Has(RoomOf(lobby.get()), c.name));
    }
}

// Events about the user go or wait by what their handlers do, and so do a kick, by whom it
// throws out, and a listing's end, by which listing ended. Each is fired while a note
// dialog is open.
TEST_F(ModalOrderTest, EventsGoOrWaitByWhatTheyCarry) {
    Ref<FakeObject> lobby = CreateRoom("lobby");
    AddMember(lobby.get(), "me", 0x100);
    AddMember(lobby.get(), "kim");
    Ref<FakeObject> fresh = OpenRoom("#fresh");
    auto dialogs = [this](int id) {
        return std::count_if(runner.Dialogs().begin(), runner.Dialogs().end(),
                             [id](const ui::CDialogRecord& d) { return d.templateId == id; });
    };
    const struct {
        const char* name;
        std::function<void()> fire;
        std::function<bool()> seen;
        bool atOnce;
    } cases[] = {
        {"another member kicked",
         [&] {
             Fire(event::kKickMember,
                  EventArgs().Add(lobby.get()).Add("_kim_").Add("_boss_").Add(""));
         },
         [&] {
             return History(RoomOf(lobby.get())).find(KO("'kim'님은 추방당했습니다.")) !=
                    std::string::npos;
         },
         true},
        {"the user kicked",
         [&] {
             Fire(event::kKickMember,
                  EventArgs().Add(lobby.get()).Add("_me_").Add("_boss_").Add(""));
         },
         [&] {
             return !Boxes().empty() &&
                    Boxes().back() == Box(KO("추방"), KO(" 'boss'님이 당신을 추방하였습니다."));
         },
         false},
        {"the user's row removed: a line and the row, the room stays",
         [&] { Fire(event::kRemoveMember, EventArgs().Add(lobby.get()).Add("_me_")); },
         [&] {
             return History(RoomOf(lobby.get())).find(KO("'me'님이 나가셨습니다.")) !=
                        std::string::npos &&
                    RoomOf(lobby.get()).m_lstMember.FindMember("me") < 0;
         },
         true},
        {"the user's host rights given away: the host hears of it",
         [&] {
             // The host hears of rights only from the room it shows.
             ctrl->SelectTab(2);
             host->log.clear();
             Property(lobby.get(), "me", "Modes", Variant(std::int32_t{0x200}));
         },
         [&] { return !RoomOf(lobby.get()).IsHost() && host->Saw("1:3"); }, true},
        {"a room's member listing complete",
         [&] { ListingDone(fresh.get(), mschatpr::listdone::kMembers); },
         [&] { return RoomOf(fresh.get()).m_nStage == 2; }, true},
        {"the user listing for an invitation complete",
         [&] {
             ctrl->m_bInvitePending = true;
             runner.ExpectDialog(IDD_INVITE, {step::Click(ui::IDCANCEL)});
             ListingDone(fresh.get(), mschatpr::listdone::kUsers);
         },
         [&] { return dialogs(IDD_INVITE) == 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool atOnce = false;
        runner.ExpectDialog(IDD_NOTE, {step::Inspect([&](ui::CDialogDriver&) {
                                           c.fire();
                                           atOnce = c.seen();
                                       }),
                                       step::Click(ui::IDCANCEL)});
        Fire(event::kPrivateMessage, EventArgs()
                                         .Add("_choi_")
                                         .Add(std::int32_t{0})
                                         .AddByRef(Variant::Text(KO("쪽지")))
                                         .Add(Variant()));
        Deliver();
        ExpectNoErrors();
        EXPECT_EQ(atOnce, c.atOnce);
        EXPECT_TRUE(c.seen()) << "never delivered";
    }
}

// Notes come one after the other while the first is open: each is its own dialog, in the
// order they came, and the room goes on meanwhile.
TEST_F(ModalOrderTest, NotesThatComeWhileOneIsOpenAreDialogsInOrderAndTheRoomGoesOn) {
    Ref<FakeObject> lobby = OpenRoom("#lobby");
    auto note = [&](const std::string& text) {
        Fire(event::kPrivateMessage, EventArgs()
                                         .Add("_choi_")
                                         .Add(std::int32_t{0})
                                         .AddByRef(Variant::Text(text))
                                         .Add(Variant()));
    };
    std::vector<std::string> seen;
    auto read = [&](ui::CDialogDriver& d) { seen.push_back(d.Text(IDC_NOTE_MESSAGE)); };
    runner.ExpectDialog(IDD_NOTE, {step::Inspect([&](ui::CDialogDriver& d) {
                                       read(d);
                                       note(KO("둘째"));
                                       note(KO("셋째"));
                                       Line(lobby.get(), "kim", KO("그동안"));
                                       seen.push_back(Has(RoomOf(lobby.get()), KO("그동안"))
                                                          ? "the room went on"
                                                          : "the room waited");
                                   }),
                                   step::Click(ui::IDCANCEL)});
    runner.ExpectDialog(IDD_NOTE, {step::Inspect(read), step::Click(ui::IDCANCEL)});
    runner.ExpectDialog(IDD_NOTE, {step::Inspect(read), step::Click(ui::IDCANCEL)});
    note(KO("첫째"));
    Deliver();
    ExpectNoErrors();
    EXPECT_EQ(seen,
              (std::vector<std::string>{KO("첫째"), "the room went on", KO("둘째"), KO("셋째")}));
}

// A note is left open while the server goes away and comes back: the lost connection, the
// login again and the room entered again all reach the control and its host at once, and
// the note can still be answered, over the new connection.
TEST_F(ModalOrderTest, TheConnectionLostAndRegainedUnderANoteLeftOpen) {
    Ref<FakeObject> lobby = OpenRoom("#lobby");
    AddMember(lobby.get(), "kim");
    CRoom& room = RoomOf(lobby.get());
    Forget();
    std::vector<std::string> seen;
    runner.ExpectDialog(
        IDD_NOTE,
        {step::Inspect([&](ui::CDialogDriver&) {
             Fire(event::kError,
                  EventArgs().Add(std::int32_t{3000}).Add(KO("끊어졌습니다")).Add(Variant()));
             Fire(event::kChannelError, EventArgs()
                                            .Add(lobby.get())
                                            .Add(std::int32_t{code::kNotSent})
                                            .Add(KO("보내지 못한 말\r\n못 간 말")));
             Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kDisconnected));
             seen.push_back(host->Saw("2:0") ? "lost" : "lost waits");
             for (std::int32_t state : {mschatpr::state::kConnecting, mschatpr::state::kRegistering,
                                        mschatpr::state::kLoggedIn}) {
                 Fire(event::kConnectionState, EventArgs().Add(state));
             }
             seen.push_back(host->Saw("2:4") ? "logged in" : "login waits");
             Fire(event::kChannelState,
                  EventArgs().Add(lobby.get()).Add(mschatpr::channelstate::kOpen));
             AddMember(lobby.get(), "kim");
             Line(lobby.get(), "kim", KO("다시 왔네"));
             seen.push_back(Has(room, KO("서버와의 연결이 끊어졌다가 다시 들어왔습니다.")) &&
                                    Has(room, KO("kim\t:  다시 왔네\n"))
                                ? "back in the room"
                                : "the room waits");
         }),
         step::Click(ui::IDOK), step::Type(IDC_NOTE_MESSAGE, "re"), step::Click(ui::IDOK)});
    Fire(event::kPrivateMessage, EventArgs()
                                     .Add("_choi_")
                                     .Add(std::int32_t{0})
                                     .AddByRef(Variant::Text(KO("자리에 없나요")))
                                     .Add(Variant()));
    Deliver();
    ExpectNoErrors();
    EXPECT_EQ(seen, (std::vector<std::string>{"lost", "logged in", "back in the room"}));
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Box(KO("에러"), KO("끊어졌습니다")),
                                        Box(KO("로그인"), KO("서버에 로그인 되었습니다."))}));
    EXPECT_TRUE(std::none_of(runner.MessageBoxes().begin(), runner.MessageBoxes().end(),
                             [](const ui::CMessageBoxRecord& b) { return b.modal; }));
    EXPECT_TRUE(Has(room, KO("연결이 끊어져 보내지 못했습니다: 못 간 말")));
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kSendPrivateMessage).size(), 1u)
        << "the reply did not go";
}

// The host creates a room; while dialog 130 is open for the free slot, an invitation
// arrives. It is asked only after the create went out, and its join takes the next slot.
TEST_F(ModalOrderTest, AnInvitationDuringCreateWaitsAndTakesTheNextSlot) {
    std::vector<std::string> seen;
    runner.ExpectDialog(
        IDD_CREATE_ROOM,
        {step::Type(IDC_ROOM_NAME, "mine"), step::Inspect([&](ui::CDialogDriver&) {
             fake.Fire(event::kInvitation,
                       EventArgs().Add("#theirs").Add(
                           Items({{"Nickname", Variant::Text("_lee_")}}).get()));
             Deliver();
             seen.push_back(runner.Dialogs().size() == 1 ? "only 130 open" : "invitation inside");
         }),
         step::Click(ui::IDOK)});
    runner.ExpectDialog(
        IDD_INVITATION,
        {step::Inspect([&](ui::CDialogDriver&) {
             seen.push_back(
                 "invitation after " +
                 std::to_string(fake.CallsOf(Kind::Channel, dispid::kCreateChannel).size()) +
                 " create");
         }),
         step::Click(ui::IDOK)});
    ctrl->CreateChannel();
    EXPECT_EQ(seen, (std::vector<std::string>{"only 130 open"}));
    Deliver();
    ExpectNoErrors();
    EXPECT_EQ(seen, (std::vector<std::string>{"only 130 open", "invitation after 1 create"}));

    const auto creates = fake.CallsOf(Kind::Channel, dispid::kCreateChannel);
    const auto joins = fake.CallsOf(Kind::Channel, dispid::kJoinChannel);
    ASSERT_EQ(creates.size(), 1u);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(creates[0].args[0].ToCp949(), "#mine");
    EXPECT_EQ(joins[0].args[0].ToCp949(), "#theirs");
    EXPECT_EQ(Slots(), (std::vector<std::string>{creates[0].object, joins[0].object, ""}));
    EXPECT_NE(creates[0].object, joins[0].object);
}

// A room's member menu is open, then its whisper dialog, while the component reports
// the channel closed: the room stays whole until both have closed, the whisper goes to
// the channel it was meant for, and then the room goes.
TEST_F(ModalOrderTest, AMemberMenuOpenWhileTheChannelCloses) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    CRoom& room = RoomOf(channel.get());
    AddMember(channel.get(), "kim");
    Deliver();
    CMemberListCtrl& members = room.m_lstMember;
    const int row = members.FindMember("kim");
    ASSERT_GE(row, 0);
    Forget();

    std::vector<std::string> seen;
    auto roomIntact = [&](const char* when) {
        seen.push_back(std::string(when) + (Slots()[0] == channel->name() && TabTexts().size() == 3
                                                ? ": room open"
                                                : ": room gone"));
    };
    runner.ExpectMenu(ID_MEMBER_WHISPER, [&] {
        channel->state = 0;
        fake.Fire(event::kChannelState,
                  EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kClosed));
        Deliver();
        roomIntact("menu");
    });
    runner.ExpectDialog(IDD_WHISPER,
                        {step::Inspect([&](ui::CDialogDriver&) {
                             Deliver();
                             roomIntact("whisper dialog");
                         }),
                         step::Type(IDC_WHISPER_MESSAGE, "psst"), step::Click(ui::IDOK)});
    const ui::CRect r = members.GetItemRect(row);
    ui::CUserInput::RightClick(members, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    roomIntact("after the whisper");
    Deliver();
    ExpectNoErrors();

    EXPECT_EQ(seen, (std::vector<std::string>{"menu: room open", "whisper dialog: room open",
                                              "after the whisper: room open"}));
    const auto whispers = fake.CallsOf(Kind::Channel, dispid::kSendMessage);
    ASSERT_EQ(whispers.size(), 1u) << fake.Transcript();
    EXPECT_EQ(whispers[0].object, channel->name());
    EXPECT_EQ(whispers[0].args[2].ToCp949(), "_kim_");
    // Now the close has been delivered.
    EXPECT_EQ(TabTexts().size(), 2u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{channel->number}));
}

// The world changes under an open dialog or menu; what the user then does fails cleanly
// and never acts on a room that was not the one it was meant for.
class UnderAnOpenDialogTest : public ModalOrderTest {
protected:
    void SetUp() override {
        ModalOrderTest::SetUp();
        channel = CreateRoom("lobby");
        channel->channelName = "#lobby";
        AddMember(channel.get(), "me", 0x100);
        AddMember(channel.get(), "kim");
        ListingDone(channel.get(), mschatpr::listdone::kMembers);
        Forget();
    }
    CRoom& Room() { return RoomOf(channel.get()); }
    void PressMember(const std::string& nickname, bool right = false) {
        CMemberListCtrl& members = Room().m_lstMember;
        const int row = members.FindMember(nickname);
        ASSERT_GE(row, 0) << nickname;
        const ui::CRect r = members.GetItemRect(row);
        const ui::CPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (right) {
            ui::CUserInput::RightClick(members, at);
        } else {
            ui::CUserInput::Click(members, at);
        }
    }

    Ref<FakeObject> channel;
};

// The server closes the room while its host's kick dialog is open, and an invitation
// arrives: the kick goes out on the room's own channel, then the room goes, and only then
// does the invitation's room take the slot.
TEST_F(UnderAnOpenDialogTest, TheRoomClosesWhileItsKickDialogIsOpen) {
    PressMember("kim");
    runner.ExpectDialog(
        IDD_KICK, {step::Inspect([&](ui::CDialogDriver&) {
                       channel->state = 0;
                       Fire(event::kChannelState,
                            EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kClosed));
                       Fire(event::kInvitation,
                            EventArgs().Add("#party").Add(
                                Items({{"Nickname", Variant::Text("_lee_")}}).get()));
                       EXPECT_EQ(Slots()[0], channel->name()) << "the room went";
                   }),
                   step::Click(ui::IDOK)});
    runner.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDOK)});
    ctrl->KickMember();
    Deliver();
    ExpectNoErrors();
    const auto kicks = fake.CallsOf(Kind::Channel, dispid::kKickMember);
    ASSERT_EQ(kicks.size(), 1u);
    EXPECT_EQ(kicks[0].object, channel->name());
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{channel->number}));
    const auto joins = fake.CallsOf(Kind::Channel, dispid::kJoinChannel);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].args[0].ToCp949(), "#party");
    EXPECT_NE(joins[0].object, channel->name());
    EXPECT_EQ(Slots()[0], joins[0].object) << "the freed slot is the invitation's";
}

// The member picked leaves while the member menu is open: the whisper picked from the
// menu asks whom to whisper to, and no dialog opens for someone who is gone.
TEST_F(UnderAnOpenDialogTest, TheMemberLeavesWhileTheMenuIsOpen) {
    runner.ExpectMenu(ID_MEMBER_WHISPER, [&] {
        Fire(event::kRemoveMember, EventArgs().Add(channel.get()).Add("_kim_"));
        EXPECT_LT(Room().m_lstMember.FindMember("kim"), 0);
    });
    PressMember("kim", true);
    Deliver();
    ExpectNoErrors();
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           Box(KO("귓말하기"), KO("귓말 상대를 참여자 목록에서 선택하세요"))}));
    EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kSendMessage).empty());
}

// The connection is lost while the whisper dialog is open: the error is shown at once, the
// whisper fails with the component's description, the rooms close after the dialog, and
// nothing else happens.
TEST_F(UnderAnOpenDialogTest, TheConnectionIsLostWhileTheWhisperDialogIsOpen) {
    const std::string notConnected = KO("서버에 접속되어있지 않습니다.");
    runner.ExpectMenu(ID_MEMBER_WHISPER);
    runner.ExpectDialog(
        IDD_WHISPER,
        {step::Inspect([&](ui::CDialogDriver&) {
             fake.FailCall(Kind::Channel, dispid::kSendMessage, notConnected, code::kNotConnected);
             fake.FailCall(Kind::Control, dispid::kListChannels, notConnected, code::kNotConnected);
             Fire(event::kError,
                  EventArgs().Add(std::int32_t{3000}).Add(KO("끊어졌습니다")).Add(Variant()));
             channel->state = 0;
             Fire(event::kChannelState,
                  EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kClosed));
             Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kDisconnected));
             EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("에러"), KO("끊어졌습니다"))}));
             EXPECT_EQ(Slots()[0], channel->name()) << "the room closed under the dialog";
         }),
         step::Type(IDC_WHISPER_MESSAGE, "psst"), step::Click(ui::IDOK)});
    PressMember("kim", true);
    Deliver();
    ExpectNoErrors();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("에러"), KO("끊어졌습니다")),
                                                 Box("CRoom::SendMessage", notConnected)}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(TabTexts().size(), 2u);
    EXPECT_TRUE(host->Saw("2:0"));
}

// The host lets go of the control while a modal that the user's click opened is open:
// the control lives on until the command that opened it has finished (its note or
// whisper still goes out) and goes away after that. g_pChatPr tells whether it is
// alive: the control clears it when it is destroyed.
class LetGoTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        channel = OpenRoom("#lobby");
        AddMember(channel.get(), "kim");
        ctrl->SelectTab(1);
        ctrl->m_lstUser.AddRow("kim");
        Deliver();
        Forget();
    }

    // What the host does meanwhile.
    void LetGo() {
        ctrl.reset();
        seen.push_back(g_pChatPr != nullptr ? "alive while open" : "gone while open");
    }
    void RightClick(CChatListCtrl& list, int row) {
        ASSERT_GE(row, 0);
        const ui::CRect r = list.GetItemRect(row);
        ui::CUserInput::RightClick(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Deliver();
    }
    void ExpectFinishedThenGone(Kind on, automation::DispId sent) {
        ExpectNoErrors();
        EXPECT_EQ(seen, (std::vector<std::string>{"alive while open"}));
        EXPECT_EQ(fake.CallsOf(on, sent).size(), 1u) << fake.Transcript();
        Deliver();
        EXPECT_EQ(g_pChatPr, nullptr) << "the control goes once the command is done";
    }

    Ref<FakeObject> channel;
    std::vector<std::string> seen;
};

TEST_F(LetGoTest, WhileTheNoteDialogOfTheUserListsMenuIsOpen) {
    runner.ExpectMenu(ID_USER_SEND_NOTE);
    runner.ExpectDialog(IDD_NOTE, {step::Inspect([&](ui::CDialogDriver&) { LetGo(); }),
                                   step::Type(IDC_NOTE_MESSAGE, "hi"), step::Click(ui::IDOK)});
    RightClick(ctrl->m_lstUser, ctrl->m_lstUser.FindItem("kim"));
    ExpectFinishedThenGone(Kind::Control, 108);
}

TEST_F(LetGoTest, WhileARoomsMemberMenuIsOpen) {
    CRoom& room = RoomOf(channel.get());
    runner.ExpectMenu(ID_MEMBER_WHISPER, [&] { LetGo(); });
    runner.ExpectDialog(IDD_WHISPER,
                        {step::Type(IDC_WHISPER_MESSAGE, "psst"), step::Click(ui::IDOK)});
    RightClick(room.m_lstMember, room.m_lstMember.FindMember("kim"));
    ExpectFinishedThenGone(Kind::Channel, 63);
}

}  // namespace
}  // namespace eventstest
