// CHistoryEdit: a room's conversation. It only ever grows at its end, one coloured
// piece at a time; a view that showed its last line goes on showing the newest, and a
// reader scrolled up stays where they are.
#pragma once

#include <string>

#include "platform/ui/HistoryView.h"

class CHistoryEdit : public ui::CHistoryView {
public:
    CHistoryEdit();
    ~CHistoryEdit() override;

    // The text at the very end, in that colour.
    void AppendText(const std::string& text, ui::COLORREF colour);

    void AddMessage(const std::string& nickname, const std::string& text);
    // "* nickname text", the way IRC clients show an action, in the text's colour.
    void AddAction(const std::string& nickname, const std::string& text);
    // bSent: the local user whispered to nickname; else nickname whispered to them.
    void AddWhisper(const std::string& nickname, const std::string& text, bool bSent);
    void AddJoined(const std::string& nickname);
    void AddNicknameChange(const std::string& newNickname, const std::string& oldNickname);
    void AddTopicChange(const std::string& topic);
    void AddLeft(const std::string& nickname);
    void AddKicked(const std::string& nickname, const std::string& reason);
    void AddNewHost(const std::string& nickname, long modes);
    // The room is back after the connection to the server was lost.
    void AddReconnected();
    // ... without what it had (a list of what is missing).
    void AddRejoinedWithout(const std::string& missing);
    // What the user said, or whispered to whisperedTo, that was lost with the connection,
    // or that went out before it and may have arrived.
    void AddNotSent(const std::string& whisperedTo, const std::string& text, bool maybeArrived);
    void ShowHelp();

    // The colour of a lower-case colour name; 0 (black) for any other text, which
    // callers also read as "no colour name".
    static ui::COLORREF ColourFromName(const std::string& name);
    // How many bytes of a chat text are its colour prefix ("/red "): 0 when it names no
    // colour.
    static std::string::size_type ColourPrefixLength(const std::string& text);

    static constexpr ui::COLORREF kEventColour = ui::RGB(0, 0, 255);
    static constexpr ui::COLORREF kWhisperColour = ui::RGB(255, 0, 0);
    // The tab stop that lines up the text after nickname and separator.
    static constexpr int kTabStopTwips = 1300;

    static const ui::CMessageMap<CHistoryEdit> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    bool PreCreateWindow(ui::CCreateStruct& cs) override;
    int OnCreate(ui::CCreateStruct& cs);

private:
    // Text that came from outside the view (names, chat, topics, reasons), with every
    // control character in caret form: the view's own tabs and line breaks go through
    // AppendText beside it.
    void AppendShown(const std::string& text, ui::COLORREF colour);
    void AddEvent(const std::string& text);
};
