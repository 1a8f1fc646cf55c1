/*
 * Receives the control's dispatch calls, finds the method for each id in a shared map, and turns
 * its Variant arguments into plain values for the adapter, which does the chat work. Settings from
 * the environment and the user's preferences are put into the adapter at construction, before any
 * call can reach it. Arguments the control itself rejects are raised as DispatchError before the
 * adapter is touched.
 */
#include "chatpr/ChatPrControl.h"

#include <cstdlib>

#include "chatpr/DispatchGuard.h"
#include "chatpr/DispatchRows.h"
#include "chatpr/ErrorText.h"
#include "chatpr/ItemCollection.h"
#include "chatpr/ModuleCount.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/settings/UserSettings.h"

namespace chatpr {

using automation::DispatchError;
using automation::Variant;
namespace dispid = mschatpr::dispid;

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return s;
}

// Letter case is ignored, so "euc-kr" gives Cp949. The two callers treat an unknown name
// differently: the constructor ignores it, and SetWireEncoding raises an error.
std::optional<irc::WireEncoding> EncodingNamed(const std::string& name) {
    std::string n = Upper(name);
    if (n == "UTF-8" || n == "UTF8") {
        return irc::WireEncoding::Utf8;
    }
    if (n == "CP949" || n == "UHC" || n == "EUC-KR") {
        return irc::WireEncoding::Cp949;
    }
    return std::nullopt;
}

}  // namespace

const automation::Guid& ChatPrClassId() {
    static const automation::Guid id =
        *automation::Guid::Parse("{039397C0-46DF-11D0-99CB-00C04FD64497}");
    return id;
}

ChatPrControl::ChatPrControl(client::LinkFactory links)
    : adapter_(std::make_shared<Adapter>(events_, std::move(links))) {
    // Paired with the Remove in the destructor; the two must balance for the count to be right.
    LiveObjects().Add();
    maker_ = automation::MakeRef<ChannelMaker>(adapter_);
    if (const char* env = std::getenv("CONFAB_WIRE_ENCODING")) {
        if (auto e = EncodingNamed(env)) {
            adapter_->settings().encoding = *e;
        }
    }
    // With logs switched off, logFolder is left as the adapter's settings had it.
    if (settings::Switch("logs", true)) {
        adapter_->settings().logFolder = settings::DataFolder() / "logs";
    }
}

ChatPrControl::~ChatPrControl() {
    // Channel objects that rooms still hold fail cleanly from now on.
    adapter_.reset();
    LiveObjects().Remove();
}

const automation::DispatchMap<ChatPrControl>& ChatPrControl::Map() {
    using C = ChatPrControl;
    using automation::DispMethod;
    using automation::DispProperty;
    // Built on the first call and shared by all controls. That works because the rows hold member
    // pointers, and the object is passed in with each Invoke.
    static const automation::DispatchMap<C> map{
        DispReadOnly(dispid::kChannels, "Channels", &C::Channels),
        DispReadOnly(dispid::kNewItems, "NewItems", &C::NewItems),
        DispMethod(dispid::kLogin, "Login", &C::Login),
        DispMethod(dispid::kListChannels, "ListChannels", &C::ListChannels),
        DispMethod(dispid::kListUsers, "ListUsers", &C::ListUsers),
        DispMethod(dispid::kChangeNickname, "ChangeNickname", &C::ChangeNickname),
        DispMethod(dispid::kSendPrivateMessage, "SendPrivateMessage", &C::SendPrivateMessage),
        DispProperty(dispid::kWireEncoding, "WireEncoding", &C::WireEncoding, &C::SetWireEncoding),
    };
    return map;
}

Variant ChatPrControl::Invoke(automation::DispId id, automation::InvokeKind kind,
                              std::vector<Variant>& args) {
    return Guarded([&] { return Map().Invoke(*this, id, kind, args); });
}

// Each read gives the same maker object, while NewItems below makes a new collection every time.
Variant ChatPrControl::Channels() const {
    return Variant(automation::Ref<automation::Dispatch>(maker_.get()));
}

Variant ChatPrControl::NewItems() const {
    auto items = automation::MakeRef<ItemCollection>();
    return Variant(automation::Ref<automation::Dispatch>(items.get()));
}

// The last three arguments are accepted and ignored. A user name that gives no text is passed on
// as an empty string.
void ChatPrControl::Login(std::string server, std::string nickname, const Variant& userName,
                          const Variant&, const Variant&, const Variant&) {
    adapter_->Login(server, nickname, automation::TextOf(userName).value_or(std::string()));
}

void ChatPrControl::ListChannels(const Variant&) {
    adapter_->ListChannels();
}

// The query may be one of three things. Our own ItemCollection goes to the adapter as it is, an
// object of another kind is copied first, and a value that is no object at all arrives as a null
// pointer, so the adapter has to accept null.
void ChatPrControl::ListUsers(const Variant& query) {
    automation::Ref<automation::Dispatch> d = query.Deref().type() == automation::VarType::Dispatch
                                                  ? query.ToDispatch()
                                                  : automation::Ref<automation::Dispatch>();
    auto* items = dynamic_cast<ItemCollection*>(d.get());
    if (d && items == nullptr) {
        // Someone else's collection: copy the one item that matters.
        auto copy = automation::MakeRef<ItemCollection>();
        try {
            // Invoke takes its arguments by non-const reference, so they need a named vector. If
            // the other collection raises an error here, it is swallowed and the copy goes on
            // without "Channels".
            std::vector<Variant> args{Variant::Text("Channels")};
            copy->Set("Channels",
                      d->Invoke(dispid::kItem, automation::InvokeKind::PropertyGet, args));
        } catch (const DispatchError&) {
        }
        // The adapter gets a bare pointer, and this function's reference to the copy ends on
        // return.
        adapter_->ListUsers(copy.get());
        return;
    }
    adapter_->ListUsers(items);
}

void ChatPrControl::ChangeNickname(std::string nickname) {
    adapter_->ChangeNickname(nickname);
}

void ChatPrControl::SendPrivateMessage(std::int32_t kind, const Variant& text,
                                       const Variant& recipient, const Variant&) {
    // Only kind 0 is accepted. The check comes first, so nothing is sent for any other kind.
    if (kind != 0) {
        throw DispatchError::Raised(code::kBadArgument, describe::UnknownNoteKind(kind));
    }
    adapter_->SendNote(automation::TextOf(text).value_or(std::string()),
                       automation::TextOf(recipient).value_or(std::string()));
}

// Reports one fixed spelling per encoding: after setting "UHC", this reads back "CP949".
std::string ChatPrControl::WireEncoding() const {
    return adapter_->settings().encoding == irc::WireEncoding::Cp949 ? "CP949" : "UTF-8";
}

void ChatPrControl::SetWireEncoding(std::string name) {
    // The name is resolved before anything is stored, so an unknown one leaves the current
    // encoding in place.
    auto e = EncodingNamed(name);
    if (!e) {
        throw DispatchError::Raised(code::kBadArgument, describe::UnknownEncoding(name));
    }
    adapter_->settings().encoding = *e;
}

}  // namespace chatpr
