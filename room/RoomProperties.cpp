// Room properties: the topic of creation pushed to the channel, and the host's changes
// of topic, capacity, kind and password through dialog 130.
#include <limits>

#include "dialogs/CreateRoomDlg.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"
#include "protocol/GuardedBlock.h"
#include "protocol/WireNames.h"
#include "room/Room.h"

using automation::Variant;

namespace {

// The capacity list offers 2 and more: its index is the capacity less this.
constexpr std::int32_t kCapacityBase = 2;

// One channel property through the collection the channel gives for it.
CItemsDispatch ChannelProperty(const CChannelDispatch& channel, const std::string& name) {
    return CItemsDispatch(channel.GetChannelProperty(name));
}

std::int32_t CapacityIndex(std::int32_t capacity) {
    return capacity >= std::numeric_limits<std::int32_t>::min() + kCapacityBase
               ? capacity - kCapacityBase
               : -1;
}

}  // namespace

void CRoom::SetTopic() {
    RunGuarded(*this, "CRoom::SetTopic",
               [&] { m_channel.ChangeChannelProperty("Topic", Variant::Text(m_strRoomTopic)); });
}

// The room's own fields stay: the new values come back as the protocol reports them.
void CRoom::ChangeProperty() {
    if (!IsHost()) {
        return;
    }
    // A failure of this read reaches the caller.
    if (m_channel.GetChannelState() != mschatpr::channelstate::kOpen) {
        return;
    }
    CCreateRoomDlg dlg(this, true);
    RunGuarded(*this, "ChangeProperty", [&] {
        dlg.m_strName = ToRoomName(m_channel.GetChannelName());
        dlg.m_strTopic = m_channel.GetChannelTopic();
        // The topic of creation, pushed but not yet reported back (the room waits for its
        // first topic report), is the room's: the channel's empty one would be written over it.
        if (!m_strRoomTopic.empty() && m_nStage <= 1) {
            dlg.m_strTopic = m_strRoomTopic;
        }
        dlg.m_nCapacity = CapacityIndex(
            ChannelProperty(m_channel, "MaxMemberCount").GetItemLong("MaxMemberCount"));
        // Private only for exactly 1; a value with further bits counts as public.
        const bool wasPrivate =
            ChannelProperty(m_channel, "Modes").GetItemLong("Modes") == mschatpr::channel::kPrivate;
        dlg.m_nKind = wasPrivate ? 1 : 0;
        if (wasPrivate) {
            dlg.m_strPassword = ChannelProperty(m_channel, "Keyword").GetItemText("Keyword");
        }

        if (dlg.DoModal() != ui::IDOK) {
            return;
        }
        const bool nowPrivate = dlg.m_nKind != 0;
        m_channel.ChangeChannelProperty("Topic", Variant::Text(dlg.m_strTopic));
        // No capacity picked (a room without a limit offers none): the channel keeps
        // what it has rather than a limit of 1 or less that would lock everyone out.
        if (dlg.m_nCapacity >= 0) {
            m_channel.ChangeChannelProperty("MaxMemberCount",
                                            Variant(dlg.m_nCapacity + kCapacityBase));
        }
        m_channel.ChangeChannelProperty("Modes", Variant(nowPrivate ? mschatpr::channel::kPrivate
                                                                    : mschatpr::channel::kPublic));
        // A private room's password box was read-only: it stays private with its password.
        if (!nowPrivate) {
            m_channel.ChangeChannelProperty("Keyword", Variant::Text(""));
        } else if (!wasPrivate) {
            m_channel.ChangeChannelProperty("Keyword", Variant::Text(dlg.m_strPassword));
        }
    });
}
