#include "chatpr/ChannelForm.h"

#include <gtest/gtest.h>

#include <string>

namespace chatpr {
namespace {

// The control's form of an IRC channel, and what the control shows of it (its first byte
// dropped), under ngIRCd's channel types and under InspIRCd's.
TEST(ChannelForm, EachChannelHasAControlFormShownUnderItsOwnPrefix) {
    struct Case {
        std::string types;
        std::string irc;
        std::string control;
    };
    const Case cases[] = {
        {"#&+", "#room", "#room"},  // the control's own rooms, shown as "room"
        {"#&+", "##linux", "##linux"},
        {"#&+", "&local", "#&local"},
        {"#&+", "&SERVER", "#&SERVER"},
        {"#&+", "+x", "#+x"},
        {"#&+", "#&x", "##&x"},  // kept apart from "&x"
        {"#&+", "##&x", "###&x"},
        {"#&+", "&#x", "#&#x"},
        {"#&+", "#", "#"},
        {"#&+", "###", "###"},
        {"#", "&local", "&local"},  // no channel on InspIRCd: passes
        {"#", "#&local", "#&local"},
        {"#&+", "", ""},
        {"#&+", "*", "*"},  // no channel in a WHO reply
        {"#&+", "kim", "kim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types + " " + c.irc);
        EXPECT_EQ(ControlChannelFromIrc(c.irc, c.types), c.control);
        EXPECT_EQ(IrcChannelFromControl(c.control, c.types), c.irc);
    }
}

// What the user picks or types is the channel entered: "#" and the room's name, which the
// control always makes, stands for that room under its own prefix.
TEST(ChannelForm, WhatTheControlMakesOfARoomNameLeadsToThatChannel) {
    const struct {
        std::string room;  // as the user sees it
        std::string irc;
    } cases[] = {{"room", "#room"},
                 {"&local", "&local"},
                 {"+x", "+x"},
                 {"#linux", "##linux"},
                 {"#&x", "#&x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        const std::string control = "#" + c.room;
        EXPECT_EQ(IrcChannelFromControl(control, "#&+"), c.irc);
        EXPECT_EQ(ControlChannelFromIrc(c.irc, "#&+").substr(1), c.room);
    }
}

}  // namespace
}  // namespace chatpr
