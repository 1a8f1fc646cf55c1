// The fixture of the component's tests against real servers: peers logged in to a shared
// server, raw clients beside them, and the name forms the control uses. Component runs on
// InspIRCd; EveryServer once per kind of server (instantiate it with KindLabel).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mschatpr/Modes.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/Harness.h"
#include "tests/support/IrcServer.h"

namespace chatpr::test {

using confab::test::IrcServer;
using confab::test::RawIrcClient;
using confab::test::ServerKind;

inline std::string NameAt(const std::string& description, std::size_t p) {
    if (description.size() <= p) {
        return std::string();
    }
    std::string rest = description.substr(p);
    std::size_t quote = rest.find('\'');
    return quote == std::string::npos ? std::string() : rest.substr(0, quote);
}

inline std::string Nick(const std::string& stem) {
    std::string nick = "_";
    nick += Unique(stem);
    nick += '_';
    return nick;
}

// A nickname as a raw client registers it; the control writes it as "_" + nick + "_".
inline std::string Plain(const std::string& stem) {
    return Unique(stem);
}

inline std::string Wrapped(const std::string& irc) {
    return "_" + irc + "_";
}

// The IRC nickname of a component logged in as "_N_".
inline std::string OnIrc(const std::string& wire) {
    return wire.substr(1, wire.size() - 2);
}

inline bool IsChannel(const Event& e, std::size_t i, const Ref<automation::Dispatch>& ch) {
    return e.ObjectAt(i) == ch;
}

// How InRoom logs its users in and makes its room.
struct RoomSettings {
    irc::WireEncoding encoding = irc::WireEncoding::Utf8;
    std::int32_t capacity = 0;  // none
};

class Component : public ::testing::Test {
protected:
    virtual ServerKind kind() const { return ServerKind::Inspircd; }
    IrcServer& Server() const {
        IrcServer& s = IrcServer::Shared(kind());
        EXPECT_TRUE(s.running()) << s.lastError();
        return s;
    }
    // Registers a raw client and joins it to room; gives the names line it was shown there.
    std::optional<std::string> RawJoin(RawIrcClient& raw, const std::string& nick,
                                       const std::string& room) {
        if (!raw.connect(Server().host(), Server().port()) || !raw.registerAs(nick)) {
            return std::nullopt;
        }
        raw.sendLine("JOIN " + room);
        auto names = RawLine(raw, " 353 ");
        if (!names || !RawLine(raw, " 366 ")) {
            return std::nullopt;
        }
        return names;
    }
    // RawJoin, and the peer's control told of the new member.
    bool RawJoinSeen(Peer& by, RawIrcClient& raw, const std::string& nick,
                     const std::string& room) {
        return RawJoin(raw, nick, room) &&
               by.rec()->WaitFor(event::kAddMember,
                                 [&](const Event& e) { return e.TextAt(1) == Wrapped(nick); });
    }
    void TearDown() override {
        for (auto& p : peers_) {
            EXPECT_TRUE(p->rec()->misfits().empty())
                << "event kinds: " << p->rec()->misfits().front();
        }
    }
    Peer& NewPeer(irc::WireEncoding e = irc::WireEncoding::Utf8) {
        peers_.push_back(std::make_unique<Peer>(e));
        return *peers_.back();
    }
    Peer& LoggedIn(const std::string& nick, irc::WireEncoding e = irc::WireEncoding::Utf8,
                   IrcServer* server = nullptr) {
        Peer& p = NewPeer(e);
        EXPECT_TRUE(p.Login(server ? *server : Server(), nick)) << nick;
        return p;
    }

    // A user in a room: its nickname (the control's form), its component, and its channel
    // object there (empty when it did not get in).
    struct Member {
        std::string nick;
        Peer& peer;
        Ref<automation::Dispatch> channel;
    };
    // Logs in a user for each nickname and puts them in one public room, one after another:
    // the first creates it, the others join it.
    std::vector<Member> InRoom(const std::string& room, const std::vector<std::string>& nicks,
                               RoomSettings settings = {}) {
        std::vector<Member> members;
        for (const std::string& nick : nicks) {
            Peer& p = LoggedIn(nick, settings.encoding);
            members.push_back({nick, p,
                               members.empty()
                                   ? p.CreateAndWait(room, "", mschatpr::channel::kCreatePublic,
                                                     settings.capacity)
                                   : p.JoinAndWait(room)});
        }
        return members;
    }

    std::vector<std::unique_ptr<Peer>> peers_;
};

class EveryServer : public Component, public ::testing::WithParamInterface<ServerKind> {
protected:
    ServerKind kind() const override { return GetParam(); }
};

// Names the instances of a test after their server.
inline std::string KindLabel(const ::testing::TestParamInfo<ServerKind>& p) {
    return confab::test::KindName(p.param);
}

// The last parameter of a line the raw client read, with or without its ':'.
inline bool EndsWithParam(const std::string& line, const std::string& param) {
    return line.ends_with(" " + param) || line.ends_with(" :" + param);
}

// The bytes a CP949 text goes out as under that encoding.
inline std::string OnWire(const std::string& cp949, irc::WireEncoding e) {
    return e == irc::WireEncoding::Utf8 ? text::Cp949ToUtf8(cp949) : cp949;
}

}  // namespace chatpr::test
