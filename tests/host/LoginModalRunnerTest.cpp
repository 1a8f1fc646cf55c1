/*
 * Checks which message boxes count as the server's confirmation of a new nickname. Each row of the
 * table goes first to the parser alone, then through a real ShowMessageBox call with a
 * LoginModalRunner in place above a scripted runner, so parsing and interception must give the
 * same answer.
 */
#include "host/LoginModalRunner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedModalRunner.h"

namespace {

using host::LoginModalRunner;

// Only the control's own words for a nickname the server took name the next login's.
TEST(LoginModalRunnerTest, TheNicknameOfTheNextLoginComesFromTheControlsConfirmation) {
    struct Case {
        const char* what;
        std::string text;
        std::string caption;
        std::optional<std::string> confirmed;
    };
    const std::string change = KO("대화명 변경");
    const Case cases[] = {
        {"taken", KO("대화명이 '이민수'(으)로 변경되었습니다."), change, KO("이민수")},
        {"an apostrophe inside", KO("대화명이 'a'b'(으)로 변경되었습니다."), change, "a'b"},
        {"refused", KO("대화명 박영희은(는) 이미 사용되고 있습니다."), KO("에러"), std::nullopt},
        {"another caption", KO("대화명이 '이민수'(으)로 변경되었습니다."), KO("에러"),
         std::nullopt},
        {"no nickname in it", KO("대화명이 ''(으)로 변경되었습니다."), change, std::nullopt},
        {"cut short", KO("대화명이 '이민수"), change, std::nullopt},
    };
    ui::EnsureApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoginModalRunner::ConfirmedNickname(c.text, c.caption), c.confirmed);
        // Shown as any box is, quiet or not, and taken on the way.
        for (bool quiet : {false, true}) {
            // Declared in this order, the scripted runner is there before the runner under test
            // and outlives it. Both are new in each pass, so no nickname or box is left over from
            // the one before.
            ui::CScriptedModalRunner script;
            LoginModalRunner runner;
            runner.SetQuiet(quiet);
            ui::ShowMessageBox(nullptr, c.text, c.caption);
            EXPECT_EQ(runner.Nickname(), c.confirmed.value_or(""));
            // Quiet, the box stops at the LoginModalRunner.
            EXPECT_EQ(script.MessageBoxes().size(), quiet ? 0u : 1u);
        }
    }
}

}  // namespace
