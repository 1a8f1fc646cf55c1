// Pictures of the kick dialog collapsed and expanded and of a received note, with
// Hangul texts, kept in the build tree (screenshots/ beside this test's executable).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "DialogFixture.h"
#include "dialogs/KickDlg.h"
#include "dialogs/NoteDlg.h"
#include "platform/text/Cp949.h"
#include "resources/ResourceIds.h"

namespace {

using ui::CRect;
using ui::IDCANCEL;
using ui::IDOK;
namespace step = ui::step;

// Stays at -1 by -1 when a picture cannot be read, which no real dialog size can equal.
struct PngSize {
    int width = -1;
    int height = -1;
    friend bool operator==(const PngSize&, const PngSize&) = default;
};

// The picture's size from its header (the IHDR chunk right after the signature).
PngSize ReadPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Just enough for the size: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4 of
    // width and 4 of height.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        return {};
    }
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head) ||
        std::string(head + 12, head + 16) != "IHDR") {
        return {};
    }
    // PNG stores numbers with the highest byte first: 00 00 01 2C gives 256 + 44 = 300. Each byte
    // is widened to an unsigned 32-bit value before the shift, so a high byte of 0x80 or more does
    // not overflow a signed int.
    auto be32 = [&](int at) {
        return static_cast<int>(std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
                                std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]));
    };
    return {be32(16), be32(20)};
}

class ScreenshotTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        // This override hides the fixture's own SetUp, so it has to be called here, before
        // anything else.
        dialogtest::DialogFixture::SetUp();
        std::filesystem::create_directories(CONFAB_SCREENSHOT_DIR);
    }

    // Saves the open dialog and returns the picture's size, or -1 by -1.
    static PngSize Shot(ui::CDialogDriver& d, const std::string& name) {
        std::string path = std::string(CONFAB_SCREENSHOT_DIR) + "/" + name;
        // Without this, a picture left by an earlier run could be measured when saving fails.
        std::filesystem::remove(path);
        EXPECT_TRUE(d.Dialog().SaveScreenshot(path));
        return ReadPngSize(path);
    }
    static PngSize SizeOf(CRect r) { return {r.Width(), r.Height()}; }
};

TEST_F(ScreenshotTest, KickDialogCollapsedAndExpanded) {
    CKickDlg dlg(&owner);
    dlg.m_strPrompt = KO("'김철수'님을 추방하겠습니까?");
    // The steps fill these while Show runs. If the steps are not reached they stay at -1 by -1 and
    // the checks after the call fail.
    PngSize collapsed;
    PngSize expanded;
    PngSize full;
    EXPECT_EQ(Show(dlg, {step::SetChecked(IDC_KICK_REFUSE_CHAT, true),
                         step::Inspect([&](ui::CDialogDriver& d) {
                             // Units are converted while the dialog is open, since Pixels needs
                             // the live dialog.
                             full = SizeOf(dialogtest::Pixels(d, {0, 0, 169, 115}));
                             collapsed = Shot(d, "kick_collapsed.png");
                             EXPECT_EQ(collapsed, SizeOf(dialogtest::ClientRect(d)));
                         }),
                         step::Click(IDC_KICK_REASON_BUTTON),
                         step::Type(IDC_KICK_REASON, KO("도배와 욕설")),
                         step::Inspect([&](ui::CDialogDriver& d) {
                             expanded = Shot(d, "kick_expanded.png");
                             EXPECT_EQ(expanded, SizeOf(dialogtest::ClientRect(d)));
                         }),
                         step::Click(IDOK)}),
              IDOK);
    EXPECT_GT(full.width, 169);  // a dialog unit is more than a pixel wide
    EXPECT_EQ(expanded, full);
    // The 75 is taken off in pixels, after the conversion: a full height of 200 would leave 125.
    // The width must not change.
    EXPECT_EQ(collapsed, (PngSize{full.width, full.height - 75}));
    EXPECT_EQ(dlg.m_strReason, KO("도배와 욕설"));
}

TEST_F(ScreenshotTest, NoteInReadMode) {
    CNoteDlg dlg(&owner, false);
    dlg.m_strNickname = KO("영희");
    dlg.m_strMessage = KO("안녕하세요!\r\n내일 회의는 세 시입니다.");
    PngSize shot;
    PngSize full;
    EXPECT_EQ(Show(dlg, {step::Inspect([&](ui::CDialogDriver& d) {
                             full = SizeOf(dialogtest::Pixels(d, {0, 0, 187, 123}));
                             shot = Shot(d, "note_read.png");
                         }),
                         step::Click(IDCANCEL)}),
              IDCANCEL);
    // Shows that the units really were scaled, so the comparison below is not one of unconverted
    // numbers.
    EXPECT_GT(full.height, 123);
    EXPECT_EQ(shot, full);
}

}  // namespace
