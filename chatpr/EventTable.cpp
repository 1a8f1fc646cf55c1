/*
 * Ties each event number to its name and to the ordered kinds and names of its parameters, as one
 * constant map that Events() hands out. Code that fires an event has to add its arguments in the
 * order and kinds of the matching row; nothing here compares the two.
 */
#include "chatpr/EventTable.h"

namespace chatpr {

// The map is a function-local static: built on the first call and kept until the program ends, so
// callers may hold the reference.
const automation::EventMap& Events() {
    using automation::ParamKind;
    // Variant marks a parameter whose type depends on the event's content: the new value in row
    // 121 is text for a nickname and a number for modes.
    constexpr auto Long = ParamKind::Long;
    constexpr auto Text = ParamKind::Text;
    constexpr auto Object = ParamKind::Object;
    constexpr auto Var = ParamKind::Variant;
    constexpr auto Flag = ParamKind::BoolRef;
    // The numbers run from 110 to 131 without a gap, also where EventTable.h has no constant, as
    // for 114 or 125. Row 130 lists six parameters, so whoever fires it adds six arguments.
    static const automation::EventMap map{
        {110, "OnConnectionState", {{Long, "state"}}},
        {111, "OnError", {{Long, "code"}, {Text, "description"}, {Var, "extra"}}},
        {112, "OnChannelState", {{Object, "channel"}, {Long, "state"}}},
        {113, "OnChannelError", {{Object, "channel"}, {Long, "code"}, {Text, "description"}}},
        {114, "OnChannelEvent", {{Object, "channel"}, {Long, "value"}}},
        {115, "OnListDone", {{Object, "object"}, {Long, "kind"}}},
        {116, "OnAddMember", {{Object, "channel"}, {Text, "nickname"}, {Object, "items"}}},
        {117, "OnRemoveMember", {{Object, "channel"}, {Text, "nickname"}}},
        {118, "OnUserProperty", {{Object, "items"}}},
        {119,
         "OnUserPropertyChanged",
         {{Text, "nickname"}, {Text, "by"}, {Text, "property"}, {Var, "old"}, {Var, "value"}}},
        {120, "OnMemberProperty", {{Object, "channel"}, {Object, "items"}}},
        {121,
         "OnMemberPropertyChanged",
         {{Object, "channel"},
          {Text, "nickname"},
          {Text, "by"},
          {Text, "property"},
          {Var, "old"},
          {Var, "value"}}},
        {122,
         "OnKickMember",
         {{Object, "channel"}, {Text, "kicked"}, {Text, "kicker"}, {Text, "reason"}}},
        {123, "OnChannelProperty", {{Object, "channel"}, {Object, "items"}}},
        {124,
         "OnChannelPropertyChanged",
         {{Object, "channel"}, {Text, "by"}, {Text, "property"}, {Var, "old"}, {Var, "value"}}},
        {125, "OnChannelObject", {{Object, "channel"}}},
        {126, "OnInvitation", {{Text, "channel"}, {Object, "items"}}},
        {127, "OnChannelItems", {{Object, "channel"}, {Object, "items"}, {Long, "value"}}},
        {128,
         "OnPrivateMessage",
         {{Text, "sender"}, {Long, "kind"}, {Var, "message"}, {Var, "extra"}}},
        {129, "OnServerText", {{Long, "value"}, {Text, "text"}}},
        {130,
         "OnMessage",
         {{Object, "channel"},
          {Text, "sender"},
          {Long, "kind"},
          {Var, "message"},
          {Var, "extra1"},
          {Var, "extra2"}}},
        {131, "OnQuestion", {{Text, "a"}, {Text, "b"}, {Var, "value"}, {Flag, "flag"}}},
    };
    return map;
}

}  // namespace chatpr
