// What the user sends, on InspIRCd, ngIRCd and ircd-hybrid, through the control and the
// real component: long pastes, and the lines a dying server never took.
#include "tests/e2e/RoomsFixture.h"
#include "tests/support/ChannelReader.h"

namespace {

using namespace e2etest;
using confab::test::ChannelReader;
using confab::test::IrcServer;
using confab::test::ServerKind;

// Pictures of the rooms' histories as each message box comes, in front of the test's
// runner: the rooms of a lost connection close right after the boxes that tell of it.
class HistoryAtBoxes final : public ui::CModalRunner {
public:
    explicit HistoryAtBoxes(CConfabCtrl& ctrl) : ctrl_(ctrl), next_(Install(this)) {}
    ~HistoryAtBoxes() override { Install(next_); }

    int RunDialog(ui::CDialogBox& dialog) override { return next_->RunDialog(dialog); }
    int RunMessageBox(ui::CWnd* owner, const std::string& text,
                      const std::string& caption) override {
        Picture(text);
        return next_->RunMessageBox(owner, text, caption);
    }
    void RunModelessMessageBox(ui::CWnd* owner, const std::string& text,
                               const std::string& caption) override {
        Picture(text);
        next_->RunModelessMessageBox(owner, text, caption);
    }
    int RunPopupMenu(const ui::CPopupMenu& menu, ui::CPoint point, ui::CWnd* owner) override {
        return next_->RunPopupMenu(menu, point, owner);
    }

    std::map<std::string, std::string> pictures;  // box text: every room's history then

private:
    void Picture(const std::string& text) {
        std::string histories;
        for (CRoom& room : ctrl_.m_room) {
            histories += room.m_edtHistory.GetText();
        }
        pictures[text] = histories;
    }

    CConfabCtrl& ctrl_;
    ui::CModalRunner* next_;
};

class EveryServerSending : public RoomsFixture, public testing::WithParamInterface<ServerKind> {
protected:
    static void SetUpTestSuite() {
        ui::EnsureApplication();
        resources::RegisterAll();
    }
    static void TearDownTestSuite() {}

    IrcServer* Server() override { return &IrcServer::Shared(GetParam()); }

    std::string Nick(const std::string& base) { return base + std::to_string(counter_++ % 100); }

    // A paste that fills the host's message line: 32,000 Hangul syllables, led by its number.
    static std::string Paste(int n) {
        static const char* const kSyllables[] = {"봄", "여", "름", "가", "을", "겨", "울"};
        std::string utf8 = "[" + std::to_string(n) + "] ";
        for (int i = 0; i < 32000; ++i) {
            utf8 += kSyllables[(i * 3 + n) % 7];
        }
        return text::Utf8ToCp949(utf8);
    }

    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : runner_.MessageBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    inline static int counter_ = 0;
};

// A server of the test's own, to kill.
class EveryServerKilled : public EveryServerSending {
protected:
    void SetUp() override {
        own_ = IrcServer::Make(GetParam());
        ASSERT_TRUE(own_->start()) << own_->lastError();
        EveryServerSending::SetUp();
    }
    IrcServer* Server() override { return own_.get(); }

    std::unique_ptr<IrcServer> own_;
};

std::string KindLabel(const testing::TestParamInfo<ServerKind>& p) {
    return confab::test::KindName(p.param);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryServerSending,
                         testing::ValuesIn(confab::test::kAllServerKinds), KindLabel);
INSTANTIATE_TEST_SUITE_P(Kinds, EveryServerKilled, testing::ValuesIn(confab::test::kAllServerKinds),
                         KindLabel);

// Eleven full message lines, more than 1 MiB together, each whole and in order at the
// other user; a line typed while one still waits, and a text of 1.2 MB, are refused at
// once with the component's words, shown as a failed send is, and never echoed. The
// session stays.
TEST_P(EveryServerSending, PastesGoWholeInOrderOrAreRefusedUpFront) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    const std::string room = "paste" + lee;
    LogIn(me);
    CRoom& r = MakeRoom(room);
    auto peer = Peer(lee, {"#" + room});
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(lee) >= 0; }));
    ChannelReader reader(*peer, "#" + room);
    runner_.Clear();  // the login's box

    ctrl_->SendMessage(std::string(1200 * 1024, 'x'));
    const std::string tooMuch =
        KO("보낼 내용이 너무 많습니다. 아직 나가지 않은 내용과 합쳐 128KB까지 보낼 수 있으니, "
           "앞의 내용이 다 나간 뒤에 다시 보내 주세요.");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{tooMuch});
    EXPECT_EQ(runner_.MessageBoxes().back().caption, "CRoom::SendMessage");
    EXPECT_FALSE(HistoryHas(r, "xxxx"));

    std::size_t total = 0;
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const std::string paste = Paste(i);
        ctrl_->SendMessage(paste);
        if (i == 0) {
            ctrl_->SendMessage(Paste(99));  // while the first still waits
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{tooMuch, tooMuch}));
            EXPECT_FALSE(HistoryHas(r, "[99]"));
        }
        const std::string utf8 = Utf8(paste);
        ASSERT_TRUE(WaitUntil([&] { return reader.Has(utf8.size()); }, std::chrono::seconds(120)))
            << reader.Read().size() << " bytes of " << utf8.size();
        EXPECT_EQ(reader.Take(utf8.size()), utf8);
        EXPECT_TRUE(HistoryHas(r, "[" + std::to_string(i) + "]"));
        total += utf8.size();
    }
    EXPECT_GT(total, std::size_t(1) << 20);
    EXPECT_EQ(runner_.MessageBoxes().size(), 2u);
    EXPECT_TRUE(host_->Saw("2:4"));
    EXPECT_FALSE(host_->Saw("2:0"));
    EXPECT_EQ(RoomTab(room), 2);
}

// The server hangs, then dies, with seven lines and a whisper of the user's on their way:
// before the room closes, its history names each of them as not sent (and none that the
// server took), and a box says how many.
TEST_P(EveryServerKilled, AServerKilledWithLinesWaitingNamesThem) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    const std::string room = KO("끝방");
    LogIn(me);
    CRoom& r = MakeRoom(room);
    auto peer = Peer(lee, {Utf8("#" + room)});
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(lee) >= 0; }));
    for (int i = 1; i <= 5; ++i) {
        ctrl_->SendMessage(KO("말 ") + std::to_string(i));
    }
    ASSERT_TRUE(Await(*peer, Utf8(KO("말 5"))));
    // Time for the answer to the PING behind them.
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));

    own_->pause();
    for (int i = 6; i <= 12; ++i) {
        ctrl_->SendMessage(KO("말 ") + std::to_string(i));
    }
    PickMember(r, lee);
    ctrl_->SendWhisper(KO("귓속말"));
    EXPECT_TRUE(HistoryHas(r, KO("말 12")));  // said, as far as anyone could tell yet
    WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    HistoryAtBoxes boxes(*ctrl_);
    own_->kill();
    ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:0"); })) << testing::PrintToString(host_->log);

    // The lines the socket took before the server stopped reading may have arrived; they
    // are told so, and the rest, the whisper behind them among them, as not sent.
    std::string count;
    for (int maybe = 0; maybe <= 7 && count.empty(); ++maybe) {
        const std::string c = KO("연결이 끊어져 보내지 못한 것: 대화 ") +
                              std::to_string(7 - maybe) + KO("줄, 귓속말 1개") +
                              (maybe > 0 ? KO(" / 보냈으나 전해졌는지 알 수 없는 것: 대화 ") +
                                               std::to_string(maybe) + KO("줄")
                                         : std::string());
        count = boxes.pictures.count(c) != 0 ? c : std::string();
    }
    ASSERT_FALSE(count.empty()) << testing::PrintToString(BoxTexts());
    const std::string& history = boxes.pictures[count];
    for (int i = 6; i <= 12; ++i) {
        const std::string line = KO("말 ") + std::to_string(i);
        EXPECT_TRUE(
            history.find(KO("연결이 끊어져 보내지 못했습니다: ") + line) != std::string::npos ||
            history.find(KO("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다: ") + line) !=
                std::string::npos)
            << i << "\n"
            << Utf8(history);
    }
    EXPECT_NE(
        history.find(KO("연결이 끊어져 '") + lee + KO("'님께 귓속말을 보내지 못했습니다: 귓속말")),
        std::string::npos)
        << Utf8(history);
    EXPECT_EQ(history.find(KO("보내지 못했습니다: 말 5")), std::string::npos);
    EXPECT_EQ(history.find(KO("알 수 없습니다: 말 5")), std::string::npos);
    // The box of the lost connection came first; the room stays in its tab, waiting to be
    // entered again, and goes on showing what was not sent.
    ASSERT_FALSE(runner_.MessageBoxes().empty());
    EXPECT_EQ(runner_.MessageBoxes().back().text, count);
    EXPECT_EQ(runner_.MessageBoxes().back().caption, KO("에러"));
    EXPECT_GE(RoomTab(room), 2);
    EXPECT_TRUE(HistoryHas(r, KO("연결이 끊어져 보내지 못했습니다: 말 12")));
}

}  // namespace
