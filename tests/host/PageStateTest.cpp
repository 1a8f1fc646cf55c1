/*
 * Pins down which page actions are enabled for a connection state and a selected tab. For each
 * case the test asks PageState about every action in kAll, collects those allowed and compares the
 * whole set, so an action enabled by mistake fails just as a missing one does.
 */
#include "host/PageState.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using host::PageAction;
using host::PageState;
using A = PageAction;

// An action left out of this list is never asked about, so a new one must be added here to be
// tested.
const std::vector<A> kAll = {A::Login,        A::ChangeNickname,     A::ListChannels,
                             A::ListUsers,    A::CreateChannel,      A::JoinChannel,
                             A::LeaveChannel, A::ChangeChannelProps, A::SendInvitation,
                             A::KickMember,   A::SendPrivateMessage, A::SendMessage,
                             A::SendWhisper};

TEST(PageStateTest, WhatIsEnabledByConnectionStateAndTab) {
    const std::set<A> loggedIn = {A::ChangeNickname, A::ListChannels, A::ListUsers,
                                  A::CreateChannel};
    // Adds the four actions that any tab has once logged in: with({JoinChannel}) is a set of five,
    // and Login is not among them.
    auto with = [&](std::set<A> more) {
        more.insert(loggedIn.begin(), loggedIn.end());
        return more;
    };
    // The room the user hosts has these four as well, plus changing its properties and kicking a
    // member.
    const std::set<A> inRoom = {A::LeaveChannel, A::SendInvitation, A::SendMessage, A::SendWhisper};
    struct Case {
        int connection;
        int tab;
        std::set<A> enabled;
    };
    const std::vector<Case> cases = {
        {-1, -1, {A::Login}},                   // nothing reported yet
        {1, -1, {}},                            // connecting
        {3, -1, {}},                            // registering
        {2, -1, {A::Login}},                    // nickname refused
        {4, 0, with({A::JoinChannel})},         // the room list
        {4, 1, with({A::SendPrivateMessage})},  // the user list
        {4, 2,
         with({A::LeaveChannel, A::SendInvitation, A::SendMessage, A::SendWhisper,
               A::ChangeChannelProps, A::KickMember})},  // own room as host
        {4, 3, with(inRoom)},                            // a room
        // The connection is gone: a room waits to be entered again, and can be left.
        {0, 2, {A::Login, A::LeaveChannel}},
        {0, 3, {A::Login, A::LeaveChannel}},
        {1, 3, {A::LeaveChannel}},
        {0, 0, {A::Login}},
    };
    for (const Case& c : cases) {
        PageState s{c.connection, c.tab};
        std::set<A> enabled;
        for (A a : kAll) {
            if (s.Enabled(a)) {
                enabled.insert(a);
            }
        }
        EXPECT_EQ(enabled, c.enabled) << "state " << c.connection << ", tab " << c.tab;
    }
}

}  // namespace
