/*
 * Implements what embedded controls share: checked event firing, saving and loading of state, and
 * verbs. Saving, loading and resetting all run the same virtual DoPropExchange, and the direction
 * of the CPropExchange passed in decides whether members are read or written. The virtual getters
 * here give empty answers that a derived control replaces. The property frame is one function
 * shared by all controls that use this code.
 */
#include "platform/activex/OleControl.h"

#include "platform/automation/DispatchError.h"

namespace activex {

namespace {

// A local static is built on first use, so SetPropertyFrame also works when called from the
// constructor of a static object in another file, as CModule does.
COleControl::PropertyFrame& Frame() {
    static COleControl::PropertyFrame frame;
    return frame;
}

}  // namespace

const ui::CMessageMap<COleControl> COleControl::kMessageMap{
    &ui::CWnd::kMessageMap,
    {
        ui::OnCreateRow(&COleControl::OnCreate),
        ui::OnSizeRow(&COleControl::OnSize),
    }};

COleControl::PropertyFrame COleControl::SetPropertyFrame(PropertyFrame frame) {
    return std::exchange(Frame(), std::move(frame));
}

COleControl::COleControl() = default;
COleControl::~COleControl() = default;

const automation::EventMap& COleControl::GetEventMap() const {
    static const automation::EventMap none{};
    return none;
}

// Every check comes before Fire, so a rejected event reaches no sink. For example, three arguments
// for an event declared with two parameters raise kBadParamCount.
void COleControl::FireEventArgs(automation::DispId id, std::vector<automation::Variant> args) {
    const automation::EventEntry* entry = GetEventMap().Find(id);
    if (entry == nullptr) {
        throw automation::DispatchError::Runtime(
            automation::status::kMemberNotFound,
            "no event " + std::to_string(id) + " in the event map");
    }
    if (args.size() != entry->params.size()) {
        throw automation::DispatchError::Runtime(
            automation::status::kBadParamCount,
            std::string("wrong number of arguments for event ") + entry->name);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!automation::FitsKind(entry->params[i].kind, args[i])) {
            throw automation::DispatchError::Runtime(automation::status::kTypeMismatch,
                                                     std::string("argument ") +
                                                         entry->params[i].name + " of event " +
                                                         entry->name + " does not fit");
        }
    }
    m_events.Fire(id, std::move(args));
}

std::string COleControl::SaveState() {
    CPropExchange px = CPropExchange::ForSaving();
    DoPropExchange(px);
    m_modified = false;
    return px.Serialize();
}

bool COleControl::LoadState(const std::string& stream) {
    // The whole stream is parsed before any member is touched, which is why a bad one leaves the
    // state as it was.
    auto bag = CPropExchange::Parse(stream);
    if (!bag) {
        return false;
    }
    CPropExchange px = CPropExchange::ForLoading(std::move(*bag));
    DoPropExchange(px);
    m_modified = false;
    return true;
}

void COleControl::OnResetState() {
    // Loading from an empty bag makes each exchanged property take its default. The modified flag
    // is not touched here.
    CPropExchange px = CPropExchange::ForLoading();
    DoPropExchange(px);
}

void COleControl::DoPropExchange(CPropExchange& px) {
    // When saving with a window, the current client size replaces any extent set earlier: a 300 by
    // 200 client area is stored as _ExtentX=300 and _ExtentY=200. Loading updates m_extent but
    // does not resize the window.
    if (!px.IsLoading() && HasWindow()) {
        ui::CRect client;
        GetClientRect(client);
        m_extent = {client.Width(), client.Height()};
    }
    std::int32_t cx = m_extent.cx;
    std::int32_t cy = m_extent.cy;
    px.ExchangeLong("_ExtentX", cx, 0);
    px.ExchangeLong("_ExtentY", cy, 0);
    m_extent = {cx, cy};
}

void COleControl::ExchangeVersion(CPropExchange& px, std::uint32_t current) {
    px.ExchangeVersion(m_loadedVersion, current);
}

void COleControl::InitializeIIDs(const automation::Guid& dispatchIid,
                                 const automation::Guid& eventsIid) {
    m_dispatchIid = dispatchIid;
    m_eventsIid = eventsIid;
}

automation::Guid COleControl::GetClassId() const {
    return {};
}

std::vector<automation::Guid> COleControl::GetPropertyPageIds() const {
    return {};
}

std::string COleControl::GetUserTypeName() const {
    return {};
}

std::uint32_t COleControl::GetMiscStatus() const {
    return 0;
}

bool COleControl::DoVerb(int verb) {
    switch (verb) {
        case OLEIVERB_PROPERTIES:
            return OnProperties();
        // The primary verb shares the branch of the show verb.
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
            if (!HasWindow()) {
                return false;
            }
            ShowWindow(ui::SW_SHOW);
            return true;
        default:
            return false;
    }
}

bool COleControl::OnProperties() {
    std::vector<automation::Guid> pages = GetPropertyPageIds();
    // Calling an empty std::function would throw, so a missing frame is caught here and reported
    // as false.
    if (pages.empty() || !Frame()) {
        return false;
    }
    return Frame()(*this, pages);
}

bool COleControl::OnControlEvent(int, automation::DispId, std::vector<automation::Variant>&) {
    return false;
}

int COleControl::OnCreate(ui::CCreateStruct& cs) {
    return ui::CWnd::OnCreate(cs);
}

void COleControl::OnSize(unsigned type, int cx, int cy) {
    ui::CWnd::OnSize(type, cx, cy);
}

}  // namespace activex
