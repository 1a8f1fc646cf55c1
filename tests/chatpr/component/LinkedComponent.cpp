/*
 * Drives a control whose session talks to a script instead of a network, so tests decide each
 * server line and see each answer. The script is shared between this class and the link the
 * factory makes. Feed parses a line, hands it to the session and drains the event queue, after
 * which the recorder holds the resulting events. A login must have opened the link first, because
 * Register, Feed and Close assert that a listener is present.
 */
#include "tests/chatpr/component/LinkedComponent.h"

#include <gtest/gtest.h>

#include "chatpr/EventTable.h"
#include "chatpr/irc/Parser.h"
#include "platform/automation/EventQueue.h"

namespace chatpr::test {

LinkedComponent::LinkedComponent(std::set<std::string> capabilities)
    : script_(std::make_shared<ScriptedLink::Script>()),
      recorder_(automation::MakeRef<Recorder>()),
      control_(automation::MakeRef<ChatPrControl>(ScriptedLink::Factory(script_))) {
    script_->capabilities = std::move(capabilities);
    control_->settings().noteAssembly = std::chrono::milliseconds(300);
    driver_.Attach(Ref<automation::Dispatch>(control_.get()));
    control_->Events().Advise(Ref<automation::Dispatch>(recorder_.get()));
}

LinkedComponent::~LinkedComponent() {
    driver_.Release();
    control_.reset();
    // The queue is shared by the whole process, so what is left in it is delivered now, while the
    // recorder still exists, and not during the next test.
    automation::EventQueue::Instance().DrainForTest();
}

void LinkedComponent::Drain() {
    automation::EventQueue::Instance().DrainForTest();
}

void LinkedComponent::AskLogin(const std::string& server, const std::string& nick) {
    driver_.InvokeMethod(dispid::kLogin, server, nick, Variant::Text("tester"), Variant(),
                         Variant(), Variant());
}

void LinkedComponent::Register(const std::string& welcomedAs) {
    ASSERT_NE(script_->listener, nullptr);
    script_->listener->LinkRegistering();
    // The nickname is in place before the listener hears that registration is complete.
    script_->server.setNickname(welcomedAs);
    script_->listener->LinkRegistered();
}

void LinkedComponent::LogIn() {
    AskLogin("127.0.0.1:6667", "_me_");
    Register("me");
    Drain();
    ASSERT_EQ(control_->session().state(), client::Session::State::LoggedIn);
    // Drops the lines of the login itself, so the first TakeSent in a test returns what came after
    // it.
    TakeSent();
}

void LinkedComponent::Feed(const std::string& line) {
    auto m = irc::ParseLine(line);
    ASSERT_TRUE(m) << "the parser refuses " << line;
    ASSERT_NE(script_->listener, nullptr) << "no link open for " << line;
    script_->Receive(*m);
    // Draining after each line delivers its events before the next line is read, so events of two
    // lines do not mix.
    Drain();
}

void LinkedComponent::Feed(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        Feed(line);
    }
}

void LinkedComponent::Close(Link::Closed why, const std::string& detail) {
    ASSERT_NE(script_->listener, nullptr);
    Link::Listener* listener = script_->listener;
    // The script is marked closed before the listener is told, so whatever it does in answer meets
    // a closed link.
    script_->open = false;
    listener->LinkClosed(why, {Link::CloseDetail::Cause::Said, detail, {}});
    Drain();
}

std::vector<std::string> LinkedComponent::TakeSent() {
    // taken_ counts the lines already handed out. The script's list must only grow: clearing it
    // elsewhere would put this start past its end.
    std::vector<std::string> out(script_->sent.begin() + std::ptrdiff_t(taken_),
                                 script_->sent.end());
    taken_ = script_->sent.size();
    return out;
}

Ref<automation::Dispatch> LinkedComponent::NewChannel() {
    Ref<automation::Dispatch> maker = driver_.GetProperty(dispid::kChannels).ToDispatch();
    return automation::DispatchDriver(maker)
        .InvokeMethod(dispid::kAddChannel, Variant(), Variant())
        .ToDispatch();
}

Ref<automation::Dispatch> LinkedComponent::NewItems() {
    return driver_.GetProperty(dispid::kNewItems).ToDispatch();
}

Ref<automation::Dispatch> LinkedComponent::Enter(const std::string& channel,
                                                 const std::string& others) {
    auto ch = NewChannel();
    automation::DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text(channel),
                                                Variant::Text(""));
    // The server's answer to a join: our own JOIN, the names (353) and their end (366). With the
    // defaults the list reads "@x me", so x is the operator.
    Feed({":me!tester@127.0.0.1 JOIN " + channel,
          ":irc.local 353 me = " + channel + " :" + others + " me",
          ":irc.local 366 me " + channel + " :End of /NAMES list."});
    TakeSent();
    return ch;
}

}  // namespace chatpr::test
