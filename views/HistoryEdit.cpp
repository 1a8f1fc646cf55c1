/*
 * Builds the lines of a chat history and appends them to the view in coloured pieces. Names, chat
 * text and reasons go through AppendShown, which puts control characters into visible form, while
 * the tabs and line breaks that shape a line go through AppendText and keep their effect.
 * SplitColour takes the colour of messages and actions from a prefix in the text; whispers and
 * events have fixed colours. Nothing ends a line by itself, so each method that adds one must also
 * append its "\n".
 */
#include "views/HistoryEdit.h"

#include <string_view>

#include "platform/mschatpr/Modes.h"
#include "platform/text/Controls.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"

using text::FormatText;

namespace {

constexpr ui::COLORREF kBlack = ui::RGB(0, 0, 0);

// The name is compared exactly, so "/Red hi" names no colour and stays ordinary text.
struct NamedColour {
    const char* name;
    ui::COLORREF colour;
};

// In the order they are tested.
constexpr NamedColour kColours[] = {
    {"blue", ui::RGB(0, 0, 255)},      {"green", ui::RGB(0, 255, 0)},
    {"cyan", ui::RGB(0, 255, 255)},    {"red", ui::RGB(255, 0, 0)},
    {"magenta", ui::RGB(255, 0, 255)}, {"yellow", ui::RGB(255, 255, 0)},
};

}  // namespace

const ui::CMessageMap<CHistoryEdit> CHistoryEdit::kMessageMap{
    &ui::CHistoryView::kMessageMap,
    {
        ui::OnCreateRow(&CHistoryEdit::OnCreate),
    }};

CHistoryEdit::CHistoryEdit() = default;
CHistoryEdit::~CHistoryEdit() = default;

bool CHistoryEdit::PreCreateWindow(ui::CCreateStruct& cs) {
    // The styles go in before the base call, so the base class already sees them.
    cs.exStyle |= ui::WS_EX_CLIENTEDGE | ui::WS_EX_NOPARENTNOTIFY;
    return ui::CHistoryView::PreCreateWindow(cs);
}

int CHistoryEdit::OnCreate(ui::CCreateStruct& cs) {
    if (ui::CHistoryView::OnCreate(cs) == -1) {
        return -1;
    }
    HideSelection(true);
    // One stop for every line: it lines up the text after the nickname and separator.
    SetTabStops({kTabStopTwips});
    return 0;
}

void CHistoryEdit::AppendText(const std::string& text, ui::COLORREF colour) {
    Append(text, colour);
}

void CHistoryEdit::AppendShown(const std::string& text, ui::COLORREF colour) {
    // Only text that holds control characters is converted; other text goes on without a converted
    // copy.
    if (text::HasControls(text)) {
        Append(text::ShowControls(text), colour);
    } else {
        Append(text, colour);
    }
}

ui::COLORREF CHistoryEdit::ColourFromName(const std::string& name) {
    for (const NamedColour& c : kColours) {
        if (name == c.name) {
            return c.colour;
        }
    }
    // Black doubles as "not found", so a black entry in kColours would still be read as no colour.
    return 0;
}

std::string::size_type CHistoryEdit::ColourPrefixLength(const std::string& text) {
    if (text.empty() || text[0] != '/') {
        return 0;
    }
    const std::string::size_type space = text.find(' ');
    if (space == std::string::npos) {
        return 0;
    }
    // For "/red hi" the space is at 4, substr(1, 3) gives "red" and the result is 5, which counts
    // the slash and the space. "/ hi" yields an empty name and "/black hi" an unlisted one, so
    // both give 0 and keep their whole text. A prefix without a space after it, such as "/red"
    // alone, has already returned 0.
    return ColourFromName(text.substr(1, space - 1)) != 0 ? space + 1 : 0;
}

namespace {

// The colour a chat text's prefix names (black without one), and the text after it.
ui::COLORREF SplitColour(const std::string& text, std::string& shown) {
    const std::string::size_type prefix = CHistoryEdit::ColourPrefixLength(text);
    shown = text.substr(prefix);
    // The name sits between the slash and the space.
    return prefix == 0 ? kBlack : CHistoryEdit::ColourFromName(text.substr(1, prefix - 2));
}

}  // namespace

// "/red hi" from Kim becomes "Kim", a tab, ":  hi" and a line break, all in red. The nickname and
// the text are appended apart from the tab, so a tab inside a nickname cannot move the text off
// the tab stop.
void CHistoryEdit::AddMessage(const std::string& nickname, const std::string& text) {
    std::string shown;
    const ui::COLORREF colour = SplitColour(text, shown);
    AppendShown(nickname, colour);
    AppendText("\t:  ", colour);
    AppendShown(shown, colour);
    AppendText("\n", colour);
}

void CHistoryEdit::AddAction(const std::string& nickname, const std::string& text) {
    std::string shown;
    const ui::COLORREF colour = SplitColour(text, shown);
    AppendShown("* " + nickname + " " + shown, colour);
    AppendText("\n", colour);
}

// No colour prefix is split off here: a whispered "/red hi" shows whole, in the whisper colour.
void CHistoryEdit::AddWhisper(const std::string& nickname, const std::string& text, bool bSent) {
    AppendShown(nickname, kWhisperColour);
    AppendText(bSent ? "\t<- " : "\t-> ", kWhisperColour);
    AppendShown(text, kWhisperColour);
    AppendText("\n", kWhisperColour);
}

void CHistoryEdit::AddEvent(const std::string& text) {
    AppendShown(text, kEventColour);
    AppendText("\n", kBlack);
}

void CHistoryEdit::AddJoined(const std::string& nickname) {
    AddEvent(FormatText(KO("'%s'님이 들어오셨습니다."), {nickname}));
}

void CHistoryEdit::AddNicknameChange(const std::string& newNickname,
                                     const std::string& oldNickname) {
    // The sentence names the old nickname first, so the arguments go in the reverse of the
    // parameter order.
    AddEvent(
        FormatText(KO("'%s'님이 '%s'(으)로 대화명을 변경했습니다."), {oldNickname, newNickname}));
}

void CHistoryEdit::AddTopicChange(const std::string& topic) {
    AddEvent(FormatText(KO("대화방 주제가 '%s'로 변경되었습니다."), {topic}));
}

void CHistoryEdit::AddLeft(const std::string& nickname) {
    AddEvent(FormatText(KO("'%s'님이 나가셨습니다."), {nickname}));
}

void CHistoryEdit::AddKicked(const std::string& nickname, const std::string& reason) {
    // An empty reason takes the shorter sentence, which has no place for one.
    if (reason.empty()) {
        AddEvent(FormatText(KO("'%s'님은 추방당했습니다."), {nickname}));
    } else {
        AddEvent(FormatText(KO("'%s'님은 '%s'와 같은 사유로 추방당했습니다."), {nickname, reason}));
    }
}

void CHistoryEdit::AddReconnected() {
    AddEvent(KO("서버와의 연결이 끊어졌다가 다시 들어왔습니다."));
}

void CHistoryEdit::AddRejoinedWithout(const std::string& missing) {
    AddEvent(FormatText(KO("다시 들어온 대화방에서 되찾지 못한 것: %s"), {missing}));
}

// Its line break in blue too; with the host bit clear nothing shows.
void CHistoryEdit::AddNewHost(const std::string& nickname, long modes) {
    if (modes & mschatpr::member::kHost) {
        AppendShown(FormatText(KO("'%s'님이 새로운 방장이 되었습니다."), {nickname}), kEventColour);
        AppendText("\n", kEventColour);
    }
}

// A text of several lines (CR LF between them) keeps its lines.
void CHistoryEdit::AddNotSent(const std::string& whisperedTo, const std::string& text,
                              bool maybeArrived) {
    constexpr std::string_view kLineBreak = "\r\n";
    std::size_t end = text.find(kLineBreak);
    // Without a line break end is npos, and substr then takes the whole text, so the loop below
    // does not run.
    const std::string first = text.substr(0, end);
    if (whisperedTo.empty()) {
        AppendShown(FormatText(maybeArrived ? KO("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 "
                                                 "없습니다: %s")
                                            : KO("연결이 끊어져 보내지 못했습니다: %s"),
                               {first}),
                    kEventColour);
    } else {
        AppendShown(
            FormatText(maybeArrived ? KO("연결이 끊어지기 전에 '%s'님께 보낸 귓속말이 "
                                         "전해졌는지 알 수 없습니다: %s")
                                    : KO("연결이 끊어져 '%s'님께 귓속말을 보내지 못했습니다: %s"),
                       {whisperedTo, first}),
            kEventColour);
    }
    // The breaks are cut out and appended as "\n" because AppendShown would make their CR and LF
    // visible. For "a\r\nb" end is 1, start becomes 3, and "b" follows on its own line. A text
    // that ends in a break gives start equal to its size, which substr accepts, and so an empty
    // last line.
    while (end != std::string::npos) {
        const std::size_t start = end + kLineBreak.size();
        end = text.find(kLineBreak, start);
        AppendText("\n", kEventColour);
        AppendShown(text.substr(start, end == std::string::npos ? end : end - start), kEventColour);
    }
    AppendText("\n", kBlack);
}

void CHistoryEdit::ShowHelp() {
    struct HelpLine {
        // Only a reference is kept. The braces that fill lines extend the life of any temporary
        // bound here to that of the array, so the loop can still read it.
        const std::string& text;
        ui::COLORREF colour;
    };
    // These repeat the values in kColours, and the lines below repeat its names, so a change to
    // that table has to be made here too.
    const ui::COLORREF blue = ui::RGB(0, 0, 255);
    const ui::COLORREF green = ui::RGB(0, 255, 0);
    const ui::COLORREF cyan = ui::RGB(0, 255, 255);
    const ui::COLORREF red = ui::RGB(255, 0, 0);
    const ui::COLORREF magenta = ui::RGB(255, 0, 255);
    const ui::COLORREF yellow = ui::RGB(255, 255, 0);
    const HelpLine lines[] = {
        {KO("\n글자 색상 선택하기\n"), kBlack},
        {KO("/blue 내용\n"), blue},
        {KO("/green 내용\n"), green},
        {KO("/cyan 내용\n"), cyan},
        {KO("/red 내용\n"), red},
        {KO("/magenta 내용\n"), magenta},
        {KO("/yellow 내용\n"), yellow},
        {KO("\n기본 글자 색상 설정하기\n"), kBlack},
        {KO("/color black\n"), kBlack},
        {KO("/color blue\n"), blue},
        {KO("/color green\n"), green},
        {KO("/color cyan\n"), cyan},
        {KO("/color red\n"), red},
        {KO("/color magenta\n"), magenta},
        {KO("/color yellow\n\n"), yellow},
    };
    for (const HelpLine& line : lines) {
        // The help texts carry their own line breaks, which AppendShown would turn into visible
        // characters.
        AppendText(line.text, line.colour);
    }
}
