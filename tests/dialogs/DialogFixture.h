// Shared set-up of the dialog tests: the application, the module's resources, a shown
// owner window and a scripted runner that answers the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"

namespace dialogtest {

class DialogFixture : public testing::Test {
protected:
    void SetUp() override {
        ui::EnsureApplication();
        resources::RegisterAll();
        ASSERT_TRUE(owner.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 400, 300), nullptr, 0));
    }

    // Shows the dialog with the steps as its answer; the runner must have had no trouble.
    int Show(ui::CDialogBox& dlg, std::vector<ui::CDialogStep> steps) {
        runner.ExpectDialog(dlg.GetTemplateId(), std::move(steps));
        int result = dlg.DoModal();
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        return result;
    }

    ui::CWnd owner;
    ui::CScriptedModalRunner runner;
};

// A rectangle in the open dialog's dialog units, in pixels.
inline ui::CRect Pixels(ui::CDialogDriver& d, ui::CRect dlu) {
    EXPECT_TRUE(d.Dialog().MapDialogRect(dlu));
    return dlu;
}

inline ui::CRect ClientRect(ui::CDialogDriver& d) {
    ui::CRect r;
    d.Dialog().GetClientRect(r);
    return r;
}

}  // namespace dialogtest
