/*
 * Answers the control's calls on one room. Invoke looks the member up in a static map and runs it
 * under Guarded; the reading members answer from the channel state this object holds, while the
 * acting ones check or convert their arguments and pass the work, with the object itself, to the
 * session. The session is held weakly, so a room can outlive it: reads still work then, and an
 * action that reaches SessionOrThrow ends in a not-connected error.
 */
#include "chatpr/ChannelObject.h"

#include "chatpr/DispatchGuard.h"
#include "chatpr/DispatchRows.h"
#include "chatpr/ErrorText.h"
#include "chatpr/ItemCollection.h"
#include "chatpr/ModuleCount.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Events.h"
#include "platform/mschatpr/Modes.h"

namespace chatpr {

using automation::DispatchError;
using automation::Variant;
namespace dispid = mschatpr::dispid;

namespace {

// A value TextOf finds no text in becomes an empty string, so a missing keyword or reason reaches
// the session as empty and does not fail the call.
std::string TextArg(const Variant& v) {
    return automation::TextOf(v).value_or(std::string());
}

// Changes the bytes A to Z alone, whatever the locale, so "MaxMemberCount" matches
// "maxmembercount" and bytes outside ASCII pass through untouched.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

ChannelObject::ChannelObject(std::int32_t number, std::weak_ptr<ChannelOperations> session)
    : client::Channel(number), number_(number), session_(std::move(session)) {
    LiveObjects().Add();
}

ChannelObject::~ChannelObject() {
    LiveObjects().Remove();
}

// The deleter itself does nothing: the captured Ref sits in the pointer's control block and is
// released with it, so the object's own reference count stays the one thing that ends its life.
// Each call makes a separate control block with a reference of its own.
std::shared_ptr<client::Channel> ChannelObject::Keep() {
    // A reference of the object's own goes with the pointer, however many hold it.
    return std::shared_ptr<client::Channel>(
        this, [held = automation::Ref<ChannelObject>(this)](client::Channel*) {});
}

std::int32_t ChannelObject::State() const {
    return ours() ? mschatpr::channelstate::kOpen : mschatpr::channelstate::kClosed;
}

const automation::DispatchMap<ChannelObject>& ChannelObject::Map() {
    using C = ChannelObject;
    static const automation::DispatchMap<C> map{
        DispReadOnly(dispid::kChannelNumber, "Number", &C::Number),
        DispReadOnly(dispid::kChannelState, "State", &C::State),
        DispReadOnly(dispid::kChannelName, "Name", &C::Name),
        DispReadOnly(dispid::kChannelTopic, "Topic", &C::Topic),
        DispIndexed(dispid::kChannelProperty, "Property", &C::Property),
        automation::DispMethod(dispid::kCreateChannel, "Create", &C::Create),
        automation::DispMethod(dispid::kJoinChannel, "Join", &C::Join),
        automation::DispMethod(dispid::kLeaveChannel, "Leave", &C::Leave),
        automation::DispMethod(dispid::kSendMessage, "Send", &C::Send),
        automation::DispMethod(dispid::kInviteMember, "Invite", &C::Invite),
        automation::DispMethod(dispid::kQueryMemberProperty, "RequestMemberProperty",
                               &C::RequestMemberProperty),
        automation::DispMethod(dispid::kChangeMemberProperty, "SetMemberProperty",
                               &C::SetMemberProperty),
        automation::DispMethod(dispid::kBanMembers, "Ban", &C::Ban),
        automation::DispMethod(dispid::kKickMember, "Kick", &C::Kick),
        automation::DispMethod(dispid::kChangeChannelProperty, "SetProperty", &C::SetProperty),
    };
    return map;
}

Variant ChannelObject::Invoke(automation::DispId id, automation::InvokeKind kind,
                              std::vector<Variant>& args) {
    // A call may end with the control dropping its last reference in an event later on;
    // hold one for the time of the call.
    automation::Ref<ChannelObject> keep(this);
    return Guarded([&] { return Map().Invoke(*this, id, kind, args); });
}

// The returned pointer keeps the session alive until the caller's use of it is over, even if its
// owner lets go meanwhile.
std::shared_ptr<ChannelOperations> ChannelObject::SessionOrThrow() const {
    auto session = session_.lock();
    if (!session) {
        throw DispatchError::Raised(code::kNotConnected, describe::NotConnected());
    }
    return session;
}

// Returns a collection with one item, under its fixed spelling however the name was typed: "TOPIC"
// gives an item "Topic". No session is needed. An unknown name raises kBadArgument with the name
// as it was given.
Variant ChannelObject::Property(std::string name) const {
    auto items = automation::MakeRef<ItemCollection>();
    std::string key = LowerAscii(name);
    if (key == "topic") {
        items->SetText("Topic", topic());
    } else if (key == "maxmembercount") {
        items->Set("MaxMemberCount", Variant(limit()));
    } else if (key == "modes") {
        // The kind is derived, not stored: a room with a key is private, one without is public.
        items->Set("Modes",
                   Variant(hasKey() ? mschatpr::channel::kPrivate : mschatpr::channel::kPublic));
    } else if (key == "keyword") {
        items->SetText("Keyword", client::Channel::key());
    } else if (key == "name") {
        items->SetText("Name", shownName_);
    } else if (key == "membercount") {
        items->Set("MemberCount", Variant(std::int32_t(memberCount())));
    } else {
        throw DispatchError::Raised(code::kBadArgument, describe::NoChannelProperty(name));
    }
    return Variant(automation::Ref<automation::Dispatch>(items.get()));
}

void ChannelObject::Create(const Variant& name, const Variant& password, const Variant& mode,
                           const Variant& capacity) {
    SessionOrThrow()->Create(*this, TextArg(name), TextArg(password), mode.ToI4(), capacity.ToI4());
}

void ChannelObject::Join(const Variant& name, const Variant& keyword) {
    SessionOrThrow()->Join(*this, TextArg(name), TextArg(keyword));
}

void ChannelObject::Leave() {
    SessionOrThrow()->Leave(*this);
}

void ChannelObject::Send(std::int32_t type, const Variant& text, const Variant& recipient,
                         const Variant&) {
    SessionOrThrow()->Send(*this, type, TextArg(text), TextArg(recipient));
}

void ChannelObject::Invite(std::string nickname) {
    SessionOrThrow()->Invite(*this, nickname);
}

// The property is checked before the session, so a wrong name raises kBadArgument even when not
// connected. SetMemberProperty keeps the same order.
void ChannelObject::RequestMemberProperty(std::string property, const Variant& nickname) {
    if (LowerAscii(property) != "username") {
        throw DispatchError::Raised(code::kBadArgument, describe::NoMemberProperty(property));
    }
    SessionOrThrow()->RequestUserName(*this, TextArg(nickname));
}

void ChannelObject::SetMemberProperty(std::string property, const Variant& value,
                                      const Variant& nickname) {
    if (LowerAscii(property) != "modes") {
        throw DispatchError::Raised(code::kBadArgument, describe::NoMemberProperty(property));
    }
    SessionOrThrow()->SetMemberModes(*this, value.ToI4(), TextArg(nickname));
}

// The query is an object, not a nickname: its Nickname item is read through the Dispatch
// interface, so any object answering kItem will do. The second argument is not used.
void ChannelObject::Ban(const Variant& query, std::int32_t) {
    automation::DispatchDriver items(query.ToDispatch());
    std::string nick = TextArg(items.GetProperty(dispid::kItem, std::string("Nickname")));
    SessionOrThrow()->Ban(*this, nick);
}

void ChannelObject::Kick(std::string nickname, const Variant& reason) {
    SessionOrThrow()->Kick(*this, nickname, TextArg(reason));
}

void ChannelObject::SetProperty(std::string property, const Variant& value) {
    // Here the session comes first, unlike in the member property calls: without one the error is
    // not-connected, whatever the property name.
    auto session = SessionOrThrow();
    std::string key = LowerAscii(property);
    if (key == "topic") {
        session->SetTopic(*this, TextArg(value));
    } else if (key == "maxmembercount") {
        session->SetLimit(*this, value.ToI4());
    } else if (key == "modes") {
        // Private takes effect with its keyword; public drops the key.
        if ((value.ToI4() & mschatpr::channel::kKind) != mschatpr::channel::kPrivate) {
            // The value is masked with kKind, so its other bits do not count, and a kind other
            // than private ends up here.
            session->SetPublic(*this);
        } else {
            session->RequireOpen(*this);
        }
    } else if (key == "keyword") {
        session->SetKeyword(*this, TextArg(value));
    } else {
        throw DispatchError::Raised(code::kBadArgument, describe::NoChannelProperty(property));
    }
}

}  // namespace chatpr
