// Server lines through the whole component: a session on a scripted link, logged in, in a
// channel, with a room listing and a user listing under way, fed the input as the server's
// lines (through the line reader and the parser, as a connection does). Lines that begin
// with "~" are the user's operations instead, so replies meet requests. Every event is
// delivered to a sink that reads all it is given; every line the session sends must be one
// well-formed line of a command it may send.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "chatpr/ChatPrControl.h"
#include "chatpr/irc/LineReader.h"
#include "chatpr/irc/Parser.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/EventQueue.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Modes.h"
#include "tests/chatpr/component/ScriptedLink.h"

namespace {

namespace dispid = mschatpr::dispid;

using automation::DispatchDriver;
using automation::Ref;
using automation::Variant;

// Reads every argument of every event, item collections item by item.
class Sink final : public automation::Dispatch {
public:
    // Takes an object argument for an item collection first: asks for its names, then for the item
    // behind each name. An object that refuses with DispatchError is read as a channel instead,
    // and a second refusal is accepted quietly. The results are thrown away, since the reading
    // itself is the test.
    Variant Invoke(automation::DispId, automation::InvokeKind,
                   std::vector<Variant>& args) override {
        for (const Variant& a : args) {
            const Variant& v = a.Deref();
            // A null object takes this branch too, so the driver below is attached only to a real
            // one.
            if (v.type() != automation::VarType::Dispatch || !v.dispatch()) {
                (void)automation::TextOf(v);
                continue;
            }
            DispatchDriver d(v.dispatch());
            try {
                Variant names = d.GetProperty(dispid::kItemNames);
                if (names.Deref().type() == automation::VarType::Array) {
                    for (const Variant& n : names.Deref().array()) {
                        if (auto name = automation::TextOf(n)) {
                            (void)d.GetProperty(dispid::kItem, *name);
                        }
                    }
                }
            } catch (const automation::DispatchError&) {
                // A channel object has no item names; its properties are read instead.
                try {
                    (void)d.GetProperty(dispid::kChannelState);
                    (void)d.GetProperty(dispid::kChannelName);
                } catch (const automation::DispatchError&) {
                }
            }
        }
        return Variant();
    }
};

// Commands the session may put on the wire; Check stops the run at one outside this set. If the
// client gains a command that these runs can trigger, it has to be added here.
const std::set<std::string_view>& Sendable() {
    static const std::set<std::string_view> commands = {"JOIN",   "PART",  "PRIVMSG", "NICK",
                                                        "MODE",   "WHO",   "LIST",    "KICK",
                                                        "INVITE", "TOPIC", "QUIT"};
    return commands;
}

// Aborts on the first bad line, which libFuzzer reports as a crash together with the input. The
// lines are held without their line ending, hence the two bytes added to the size below.
void Check(const std::vector<std::string>& sent) {
    for (const std::string& line : sent) {
        chatpr::irc::ParseError why = chatpr::irc::ParseError::None;
        auto m = chatpr::irc::ParseLine(line, &why);
        // The user's text can leave a command short of parameters, and that still counts as one
        // well-formed line. There is no parsed message in that case, so the command test further
        // down is passed over.
        bool shape = m || why == chatpr::irc::ParseError::TooFewParams;
        // The explicit length 3 matters: built from a plain C string, the set would end at its
        // leading NUL and be empty, and no character would be found. With CR LF counted in, a line
        // of kMaxLineBytes - 2 bytes passes and one byte more aborts.
        if (!shape || line.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos ||
            line.size() + 2 > chatpr::irc::kMaxLineBytes) {
            std::abort();
        }
        if (m && Sendable().count(m->command) == 0) {
            std::abort();
        }
    }
}

// One user's session with both ends in hand: driver calls the control as the host would, and
// script plays the server and records what was sent. The script is shared with the link factory,
// so it can be inspected and steered while the control runs.
struct World {
    std::shared_ptr<chatpr::test::ScriptedLink::Script> script =
        std::make_shared<chatpr::test::ScriptedLink::Script>();
    Ref<chatpr::ChatPrControl> control;
    DispatchDriver driver;
    Ref<Sink> sink = automation::MakeRef<Sink>();
    Ref<automation::Dispatch> channel;

    // Delivers the queued events by hand, as no application loop does it here.
    void Drain() { automation::EventQueue::Instance().DrainForTest(); }

    // Asks the control to log in, then plays the link's part in order: registering, the name given
    // by the server, registered. The name is set before LinkRegistered so that it is already in
    // place when the listener learns that registration is complete.
    void LogIn() {
        driver.InvokeMethod(dispid::kLogin, std::string("127.0.0.1:6667"), std::string("_me_"),
                            Variant::Text("tester"), Variant(), Variant(), Variant());
        // Without a listener there is nobody to report the registration to.
        if (script->listener == nullptr) {
            return;
        }
        script->listener->LinkRegistering();
        script->server.setNickname("me");
        script->listener->LinkRegistered();
        Drain();
    }

    // Makes a channel object through the control's channel collection. It is not in a room until
    // the caller invokes kJoinChannel or kCreateChannel on it.
    Ref<automation::Dispatch> NewChannel() {
        Ref<automation::Dispatch> maker = driver.GetProperty(dispid::kChannels).ToDispatch();
        return DispatchDriver(maker)
            .InvokeMethod(dispid::kAddChannel, Variant(), Variant())
            .ToDispatch();
    }

    // Hands one line to the session as a parsed message. Lines the parser refuses are dropped, as
    // are those that come while no listener is set.
    void Server(std::string_view line) {
        auto m = chatpr::irc::ParseLine(line);
        if (m && script->listener != nullptr) {
            script->Receive(*m);
        }
    }

    // Runs the operation picked by the character after "~", with the rest of the line as its
    // argument: "~0hello" sends "hello" to the channel, and "~0" alone sends "x". A refusal leaves
    // as DispatchError, which the caller catches.
    void Operate(char op, std::string_view arg) {
        Variant text = Variant::Text(std::string(arg.empty() ? "x" : arg));
        DispatchDriver ch(channel);
        switch (op) {
            case '0':
                ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, text, Variant(),
                                Variant());
                break;
            case '1':
                ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper, text,
                                Variant::Text("_x_"), Variant());
                break;
            case '2':
                driver.InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat, text,
                                    Variant::Text("_x_"), Variant());
                break;
            case '3':
                driver.InvokeMethod(dispid::kListChannels, driver.GetProperty(dispid::kNewItems));
                break;
            case '4':
                driver.InvokeMethod(dispid::kListUsers, driver.GetProperty(dispid::kNewItems));
                break;
            case '5':
                // The new channel object is held only for this call; channel still refers to the
                // first one, so later operations go there.
                DispatchDriver(NewChannel())
                    .InvokeMethod(dispid::kJoinChannel, text, Variant::Text(""));
                break;
            case '6':
                ch.InvokeMethod(dispid::kLeaveChannel);
                break;
            case '7':
                driver.InvokeMethod(dispid::kChangeNickname,
                                    std::string("_") + std::string(arg) + "_");
                break;
            case '8':
                if (script->listener != nullptr) {
                    // Marked before LinkClosed, so that whatever the listener does during that
                    // call already finds the link down.
                    script->open = false;
                    script->listener->LinkClosed(
                        chatpr::client::Link::Closed::Lost,
                        {chatpr::client::Link::CloseDetail::Cause::Said, "gone", {}});
                }
                // The events of the loss are delivered before the new login begins and adds its
                // own.
                Drain();
                LogIn();
                break;
            case '9':
                DispatchDriver(NewChannel())
                    .InvokeMethod(dispid::kCreateChannel, text, Variant::Text("k"),
                                  Variant(mschatpr::channel::kCreatePrivate), Variant(5));
                break;
            case 'a':
                ch.InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"), text);
                break;
            case 'b':
                ch.InvokeMethod(dispid::kKickMember, std::string("_x_"), text);
                break;
            case 'c':
                ch.InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"), text);
                break;
            case 'd':
                ch.InvokeMethod(dispid::kChangeMemberProperty, std::string("Modes"),
                                Variant(mschatpr::member::kHost), text);
                break;
            case 'e':
                ch.InvokeMethod(dispid::kChangeChannelProperty, std::string("Keyword"), text);
                break;
            default:
                break;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Timers (the note assembler's) need an application; its loop never runs here.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// The first byte sets up the session and the rest is the stream of lines. Bit 1 offers
// message-tags, bit 2 userhost-in-names, and bit 4 switches the encoding to CP949; a first byte of
// 5 gives message-tags with CP949.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there are no flags to read, and size - 1 would wrap to a huge length.
    if (size == 0) {
        return 0;
    }
    std::uint8_t flags = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        // Built afresh for each input, so that a crash can be repeated from its input alone.
        World w;
        if (flags & 1) {
            w.script->capabilities.insert("message-tags");
        }
        if (flags & 2) {
            w.script->capabilities.insert("userhost-in-names");
        }
        w.control = automation::MakeRef<chatpr::ChatPrControl>(
            chatpr::test::ScriptedLink::Factory(w.script));
        // Fuzzed lines are no conversation of the user's: nothing goes to the logs.
        w.control->settings().logFolder.clear();
        if (flags & 4) {
            w.control->settings().encoding = chatpr::irc::WireEncoding::Cp949;
        }
        w.driver.Attach(Ref<automation::Dispatch>(w.control.get()));
        // The sink is attached before the login so that it receives the login's events too.
        w.control->Events().Advise(Ref<automation::Dispatch>(w.sink.get()));
        w.LogIn();
        w.channel = w.NewChannel();
        try {
            DispatchDriver(w.channel).InvokeMethod(dispid::kJoinChannel, Variant::Text("#a"),
                                                   Variant::Text(""));
            // The names reply mixes plain nicknames, one with the operator mark and one in full
            // nick!user@host form, whichever capabilities were offered.
            for (const char* line :
                 {":me!tester@h JOIN #a", ":s 353 me = #a :@x y!yid@h me", ":s 366 me #a :End"}) {
                w.Server(line);
            }
            w.driver.InvokeMethod(dispid::kListChannels, w.driver.GetProperty(dispid::kNewItems));
            w.driver.InvokeMethod(dispid::kListUsers, w.driver.GetProperty(dispid::kNewItems));
        } catch (const automation::DispatchError&) {
        }
        w.Drain();

        chatpr::irc::LineReader reader;
        reader.Append(bytes);
        // Ends the last line, which the input may have left open.
        reader.Append("\n");
        while (auto line = reader.Next()) {
            try {
                // A lone "~" has no operation character and goes to the session as a server line.
                if (line->size() >= 2 && (*line)[0] == '~') {
                    w.Operate((*line)[1], std::string_view(*line).substr(2));
                } else {
                    w.Server(*line);
                }
            } catch (const automation::DispatchError&) {
                // A refused operation is an answer too.
            }
            // Runs after refused operations as well, so each line's events are out before the next
            // line is read.
            w.Drain();
        }
        Check(w.script->sent);
        // The driver lets go of the control before the last named reference is dropped. The queue
        // is one instance shared by all inputs, so it is drained once more to leave nothing for
        // the next.
        w.driver.Release();
        w.control.reset();
        w.Drain();
    }
    return 0;
}
