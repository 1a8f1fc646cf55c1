// The chat protocol component as the control sees it: made by its class id, called by
// dispatch id, and firing its events at the sinks advised on events().
//
//   Ref<Object> o = automation::CreateObject(kChatPrClassId);
//   Ref<Dispatch> d = automation::QueryAs<Dispatch>(o);
//   automation::EventSourceOf(o.get())->Events().Advise(sink);
//
// Settings: the wire encoding (UTF-8 unless set to CP949) and the rest of SessionSettings,
// through settings() or the "WireEncoding" property (mschatpr::dispid::kWireEncoding, "UTF-8"
// or "CP949"); the environment variable CONFAB_WIRE_ENCODING gives the default.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chatpr/Adapter.h"
#include "chatpr/ChannelMaker.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/Guid.h"

namespace chatpr {

// {039397C0-46DF-11D0-99CB-00C04FD64497}
const automation::Guid& ChatPrClassId();
inline constexpr const char* kChatPrProgId = "Confab.ChatProtocol.1";

class ChatPrControl final : public automation::Dispatch, public automation::EventSource {
public:
    // links: makes the session's link; empty for a real connection.
    explicit ChatPrControl(client::LinkFactory links = {});
    ~ChatPrControl() override;

    automation::Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<automation::Variant>& args) override;

    // Where the control advises its event sink.
    automation::ConnectionPoint& Events() override { return events_; }
    automation::ConnectionPoint& events() { return events_; }
    SessionSettings& settings() { return adapter_->settings(); }
    client::Session& session() { return adapter_->session(); }

    // The dispatch surface.
    automation::Variant Channels() const;
    automation::Variant NewItems() const;
    void Login(std::string server, std::string nickname, const automation::Variant& userName,
               const automation::Variant&, const automation::Variant&, const automation::Variant&);
    void ListChannels(const automation::Variant& query);
    void ListUsers(const automation::Variant& query);
    void ChangeNickname(std::string nickname);
    void SendPrivateMessage(std::int32_t kind, const automation::Variant& text,
                            const automation::Variant& recipient, const automation::Variant&);
    std::string WireEncoding() const;
    void SetWireEncoding(std::string name);

private:
    static const automation::DispatchMap<ChatPrControl>& Map();

    automation::ConnectionPoint events_;
    std::shared_ptr<Adapter> adapter_;
    automation::Ref<ChannelMaker> maker_;
};

}  // namespace chatpr
