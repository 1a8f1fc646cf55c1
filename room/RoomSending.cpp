// Sending a typed line: the text commands "/help" and "/color", and chat lines with the
// room's default colour.
#include <string_view>

#include "platform/mschatpr/Modes.h"
#include "protocol/GuardedBlock.h"
#include "room/Room.h"

namespace {

// The words "/color" takes, in the order they are compared; "black" clears the prefix.
constexpr std::string_view kColourWords[] = {"blue", "green", "cyan", "red", "magenta", "yellow"};
constexpr std::string_view kNoColour = "black";

constexpr std::string_view kHelpCommand = "/help";
constexpr std::string_view kColorCommand = "/color";
// An action, as IRC clients type it; the component sends it as one.
constexpr std::string_view kMeCommand = "/me ";

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Commands are recognised before the default colour goes in front, so they work
// whatever the colour; a prefix the user typed is sent as typed, behind the default.
void CRoom::SendMessage(const std::string& text) {
    if (StartsWith(text, kHelpCommand)) {
        m_edtHistory.ShowHelp();
        return;
    }
    if (StartsWith(text, kColorCommand)) {
        // The byte after "/color", normally a space, is skipped whatever it is.
        const std::size_t wordStart = kColorCommand.size() + 1;
        SetColor(text.size() > wordStart ? text.substr(wordStart) : std::string());
        return;
    }
    const std::string composed = m_strColor.empty() ? text : m_strColor + " " + text;
    RunGuarded(*this, "CRoom::SendMessage", [&] {
        m_channel.SendMessage(mschatpr::message::kChat, composed);
        // "/me text" behind the colour is shown as the others see it: an action in that colour.
        const std::size_t colour = CHistoryEdit::ColourPrefixLength(composed);
        if (composed.compare(colour, kMeCommand.size(), kMeCommand) == 0) {
            m_edtHistory.AddAction(MyNickname(), composed.substr(0, colour) +
                                                     composed.substr(colour + kMeCommand.size()));
        } else {
            m_edtHistory.AddMessage(MyNickname(), composed);
        }
    });
}

void CRoom::SetColor(const std::string& word) {
    for (std::string_view colour : kColourWords) {
        if (word == colour) {
            m_strColor = "/" + word;
            return;
        }
    }
    if (word == kNoColour) {
        m_strColor.clear();
    }
}
