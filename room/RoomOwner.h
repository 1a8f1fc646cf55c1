// CRoomOwner: what a room asks of the window that holds it (the control), and no more:
// who the local user is, and the chat protocol control that new item collections come
// from. A room finds its owner as its parent window; a room without one knows no user
// and has no chat protocol control.
#pragma once

#include <string>

class CMsChatPr;

class CRoomOwner {
public:
    virtual ~CRoomOwner() = default;

    // The local user's nickname in display form; empty until a login completes.
    virtual const std::string& GetMyNickname() const = 0;
    // The chat protocol control of the login that completed last; nullptr before one.
    virtual CMsChatPr* GetChatPr() const = 0;
};
