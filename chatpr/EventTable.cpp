/*
 * Holds the table of the events fired at the control's sink: the id, the name, and the kind and
 * order of the arguments of each. Events builds it on the first call and returns the same object
 * from then on. IrcSession posts events by these ids and adds its arguments in the order of the
 * row.
 */
#include "chatpr/EventTable.h"

namespace chatpr {

// The local static is initialised once, even when threads race for the first call, and lives until
// the program ends, so callers may keep the reference.
const automation::EventMap& Events() {
    using automation::ParamKind;
    constexpr auto Long = ParamKind::Long;
    constexpr auto Text = ParamKind::Text;
    constexpr auto Object = ParamKind::Object;
    constexpr auto Var = ParamKind::Variant;
    // A boolean passed by reference. The OnQuestion row alone uses it; the other rows make do with
    // the four kinds above.
    constexpr auto Flag = ParamKind::BoolRef;
    // Arguments are matched by position, so a row and the code that posts its event have to change
    // together. For kError the row asks for Long, Text and Variant, and IrcSession::PostError adds
    // an int32, a string and an empty Variant in that order.
    static const automation::EventMap map{
        {event::kConnectionState, "OnConnectionState", {{Long, "state"}}},
        {event::kError, "OnError", {{Long, "code"}, {Text, "description"}, {Var, "extra"}}},
        {event::kChannelState, "OnChannelState", {{Object, "channel"}, {Long, "state"}}},
        {event::kChannelError,
         "OnChannelError",
         {{Object, "channel"}, {Long, "code"}, {Text, "description"}}},
        {event::kIgnored114, "OnChannelEvent", {{Object, "channel"}, {Long, "value"}}},
        {event::kListDone, "OnListDone", {{Object, "object"}, {Long, "kind"}}},
        {event::kAddMember,
         "OnAddMember",
         {{Object, "channel"}, {Text, "nickname"}, {Object, "items"}}},
        {event::kRemoveMember, "OnRemoveMember", {{Object, "channel"}, {Text, "nickname"}}},
        {event::kUserProperty, "OnUserProperty", {{Object, "items"}}},
        {event::kUserPropertyChanged,
         "OnUserPropertyChanged",
         {{Text, "nickname"}, {Text, "by"}, {Text, "property"}, {Var, "old"}, {Var, "value"}}},
        {event::kMemberProperty, "OnMemberProperty", {{Object, "channel"}, {Object, "items"}}},
        {event::kMemberPropertyChanged,
         "OnMemberPropertyChanged",
         {{Object, "channel"},
          {Text, "nickname"},
          {Text, "by"},
          {Text, "property"},
          {Var, "old"},
          {Var, "value"}}},
        {event::kKickMember,
         "OnKickMember",
         {{Object, "channel"}, {Text, "kicked"}, {Text, "kicker"}, {Text, "reason"}}},
        {event::kChannelProperty, "OnChannelProperty", {{Object, "channel"}, {Object, "items"}}},
        {event::kChannelPropertyChanged,
         "OnChannelPropertyChanged",
         {{Object, "channel"}, {Text, "by"}, {Text, "property"}, {Var, "old"}, {Var, "value"}}},
        {event::kIgnored125, "OnChannelObject", {{Object, "channel"}}},
        {event::kInvitation, "OnInvitation", {{Text, "channel"}, {Object, "items"}}},
        {event::kIgnored127,
         "OnChannelItems",
         {{Object, "channel"}, {Object, "items"}, {Long, "value"}}},
        {event::kPrivateMessage,
         "OnPrivateMessage",
         {{Text, "sender"}, {Long, "kind"}, {Var, "message"}, {Var, "extra"}}},
        {event::kIgnored129, "OnServerText", {{Long, "value"}, {Text, "text"}}},
        {event::kMessage,
         "OnMessage",
         {{Object, "channel"},
          {Text, "sender"},
          {Long, "kind"},
          {Var, "message"},
          {Var, "extra1"},
          {Var, "extra2"}}},
        {event::kIgnored131,
         "OnQuestion",
         {{Text, "a"}, {Text, "b"}, {Var, "value"}, {Flag, "flag"}}},
    };
    return map;
}

}  // namespace chatpr
