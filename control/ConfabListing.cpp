// Listing rooms and users, and switching tabs.
#include "control/ConfabCtrl.h"
#include "platform/mschatpr/Errors.h"
#include "protocol/GuardedBlock.h"
#include "protocol/ItemsDispatch.h"
#include "protocol/WireNames.h"

namespace {

// The filter a listing request stores: the kind for a known item name, 0 otherwise.
// Item names are compared exactly, case included.
int FilterKind(const std::string& item, const char* first, const char* second) {
    if (item == first)
        return 1;
    if (item == second)
        return 2;
    return 0;
}

void ShowOnTop(ui::CWnd& view) {
    view.ShowWindow(ui::SW_SHOW);
    view.BringWindowToTop();
}

}  // namespace

// The handler is called directly, so the views are switched and the host is told before this
// returns.
void CConfabCtrl::SelectTab(int index) {
    m_tabChat.SetCurSel(index);
    OnSelChangeTab();
}

// m_nCurTab still names the tab whose views are on screen, while the strip already holds the new
// selection. The old views are hidden by the first, the new ones shown by the second. With nothing
// selected (-1) no view is shown, and the host still gets 0.
void CConfabCtrl::OnSelChangeTab() {
    if (m_nCurTab == 0) {
        m_lstChannel.ShowWindow(ui::SW_HIDE);
        m_lstChannelMember.ShowWindow(ui::SW_HIDE);
        m_lstChannelMember.ClearRows();
    } else if (m_nCurTab == 1) {
        m_lstUser.ShowWindow(ui::SW_HIDE);
    } else if (m_nCurTab >= 2) {
        if (CRoom* room = RoomOfSlot(m_tabChat.GetTabData(m_nCurTab))) {
            room->ShowWindow(ui::SW_HIDE);
        }
    }

    const int selected = m_tabChat.GetCurSel();
    std::int32_t value = 0;
    if (selected == 0) {
        ShowOnTop(m_lstChannel);
        ShowOnTop(m_lstChannelMember);
        ListChannelsInternal("", "");
        value = 0;
    } else if (selected == 1) {
        ShowOnTop(m_lstUser);
        ListUsersInternal("", "");
        value = 1;
    } else if (selected >= 2) {
        // A room tab: 2 when the local user is the room's host, else 3.
        CRoom* room = RoomOfSlot(m_tabChat.GetTabData(-1));
        if (room != nullptr) {
            ShowOnTop(*room);
        }
        // A datum that names no slot gives no room and reports 3, as for a room where the user is
        // not host.
        value = room != nullptr && room->IsHost() ? 2 : 3;
    }
    FireOnTabSelChanged(value);
    // Stored last, since the hiding above needs the old value, and read again from the strip so
    // that a selection changed during the listing or the event is the one kept.
    m_nCurTab = m_tabChat.GetCurSel();
}

void CConfabCtrl::ListChannels(const std::string& szItemName, const std::string& szKey) {
    if (m_tabChat.GetCurSel() == 0) {
        ListChannelsInternal(szItemName, szKey);
    } else {
        // The switch itself requests an unfiltered listing; item and key count only while tab 0 is
        // already selected.
        SelectTab(0);
    }
}

void CConfabCtrl::ListUsers(const std::string& szItemName, const std::string& szKey) {
    if (m_tabChat.GetCurSel() == 1) {
        ListUsersInternal(szItemName, szKey);
    } else {
        SelectTab(1);
    }
}

void CConfabCtrl::ListChannelsInternal(const std::string& item, const std::string& key) {
    RunGuarded(
        *this, "List Channels",
        [&] {
            CItemsDispatch query(m_wndChatPr.GetNewItems());
            query.SetAssociatedType("Query");
            // The query carries neither item nor key; they stay in the members. "Topic" stores 2
            // and the key, while "topic" or "" stores 0 and leaves the previous key in place.
            m_nChannelFilter = FilterKind(item, "Name", "Topic");
            if (m_nChannelFilter != 0) {
                m_strChannelKey = key;
            }
            m_lstChannel.ClearRows();
            m_wndChatPr.ListChannels(query.object().get());
        },
        // A lost connection closes every room on its way down and is told once, by the
        // component's own error: the room list shown after each close says nothing more.
        [&](const automation::DispatchError& e) {
            return m_bRoomClosing && e.wCode() == mschatpr::code::kNotConnected;
        });
}

// A failure while the query is being built leaves the old filter and rows. One in the request
// itself comes after ClearRows, so the list stays empty under the new filter.
bool CConfabCtrl::ListUsersInternal(const std::string& item, const std::string& key) {
    return RunGuarded(*this, "CConfabCtrl::ListUsersInternal", [&] {
        CItemsDispatch query(m_wndChatPr.GetNewItems());
        query.SetAssociatedType("Query");
        m_nUserFilter = FilterKind(item, "Nickname", "UserName");
        if (m_nUserFilter != 0) {
            m_strUserKey = key;
        }
        m_lstUser.ClearRows();
        m_wndChatPr.ListUsers(query.object().get());
    });
}

void CConfabCtrl::OnClickLscChannels() {
    const std::string name = m_lstChannel.GetClickedRowText(0);
    if (name.empty()) {
        return;
    }
    m_lstChannelMember.ClearRows();
    RunGuarded(*this, "OnClickLscChannels", [&] {
        CItemsDispatch query(m_wndChatPr.GetNewItems());
        query.SetAssociatedType("Query");
        query.SetItem("Channels", automation::Variant::Text(ToChannelName(name)));
        // FilterKind gives only 0 to 2, so 3 sets this listing of one room's members apart until
        // the next user listing overwrites it.
        m_nUserFilter = 3;
        m_wndChatPr.ListUsers(query.object().get());
    });
}
