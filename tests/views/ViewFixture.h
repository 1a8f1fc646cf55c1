// Shared set-up of the view tests: the application, the resources, a shown top-level
// window and, inside it, an owner window that records the messages its views post.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "resources/ResourceSet.h"

namespace viewtest {

class COwner : public ui::CWnd {
public:
    static const ui::CMessageMap<COwner> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

    struct Posted {
        ui::WPARAM wParam;
        ui::LPARAM lParam;
    };
    std::vector<Posted> sendNote;  // WM_USER+1

protected:
    ui::LRESULT OnSendNote(ui::WPARAM w, ui::LPARAM l) {
        sendNote.push_back({w, l});
        return 0;
    }
};

inline const ui::CMessageMap<COwner> COwner::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnMessageRow(ui::WM_USER + 1, &COwner::OnSendNote),
    }};

// Resizes a window so that its client area is cx by cy pixels: the sizes that size
// handlers are given.
inline void SetClientSize(ui::CWnd& w, int cx, int cy) {
    ui::CRect outer;
    ui::CRect client;
    w.GetWindowRect(outer);
    w.GetClientRect(client);
    w.MoveWindow(0, 0, cx + outer.Width() - client.Width(), cy + outer.Height() - client.Height(),
                 true);
    w.GetClientRect(client);
    EXPECT_EQ(client.Width(), cx);
}

class ViewTest : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        ASSERT_TRUE(top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 900, 500), nullptr, 0));
        ASSERT_TRUE(
            owner.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 900, 500), &top, 1));
    }
    ui::CWnd top;
    COwner owner;
};

}  // namespace viewtest
