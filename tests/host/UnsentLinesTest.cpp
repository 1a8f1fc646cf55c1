// A host whose server dies with lines of the user's on their way: its status line says how
// many were not sent, after the box that said so.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <regex>
#include <string>
#include <thread>

#include "tests/host/HostProcess.h"
#include "tests/support/InspircdServer.h"

namespace {

using confab::test::InspircdServer;
using confab::test::RawIrcClient;
using hosttest::HostProcess;
using hosttest::TempFolder;
using namespace std::chrono_literals;

TEST(UnsentLinesTest, TheStatusLineSaysHowManyLinesALostConnectionDidNotSend) {
    hosttest::EnsureCoreApplication();
    InspircdServer server;
    ASSERT_TRUE(server.start()) << server.lastError();
    TempFolder folder;
    HostProcess kim(folder, server.host() + ":" + std::to_string(server.port()));
    ASSERT_TRUE(
        kim.Run({"dialog 120 type 121 \"kim\" ok", "call Login", "wait OnConnectionState 4",
                 "dialog 130 type 131 \"끝방\" ok", "call CreateChannel", "wait tab \"끝방\""}))
        << kim.Errors();
    RawIrcClient lee;
    ASSERT_TRUE(lee.connect(server.host(), server.port()));
    ASSERT_TRUE(lee.registerAs("lee"));
    lee.sendLine("JOIN #끝방");
    ASSERT_TRUE(kim.Run({"wait members \"lee\""})) << kim.Errors();
    std::vector<std::string> said;
    for (int i = 1; i <= 5; ++i) {
        said.push_back("call SendMessage \"말 " + std::to_string(i) + "\"");
    }
    ASSERT_TRUE(kim.Run(said)) << kim.Errors();
    ASSERT_TRUE(lee.waitFor(":말 5"));
    // Time for the answer to the PING behind them.
    std::this_thread::sleep_for(300ms);

    server.pause();
    said.clear();
    for (int i = 6; i <= 12; ++i) {
        said.push_back("call SendMessage \"말 " + std::to_string(i) + "\"");
    }
    ASSERT_TRUE(kim.Run(said)) << kim.Errors();
    std::this_thread::sleep_for(200ms);
    server.kill();
    // The lines the socket took before the server stopped reading may have arrived: they
    // are counted apart. All seven are counted, in one box, which the status line shows.
    ASSERT_TRUE(kim.Run({"wait status \"보내지 못한 것: 대화 \""})) << kim.Errors();
    const std::regex count(
        "연결이 끊어져 보내지 못한 것: 대화 ([0-9]+)줄( / 보냈으나 전해졌는지 알 수 없는 것: 대화 "
        "([0-9]+)줄)?");
    int counted = 0;
    for (const QJsonValue& box : kim.Dump()["messageBoxes"].toArray()) {
        const std::string text = box.toObject()["text"].toString().toStdString();
        std::smatch m;
        if (std::regex_match(text, m, count)) {
            counted += std::stoi(m[1]) + (m[3].matched ? std::stoi(m[3]) : 0);
        }
    }
    EXPECT_EQ(counted, 7);
    EXPECT_EQ(kim.Finish().code, 0) << kim.Errors();
}

}  // namespace
