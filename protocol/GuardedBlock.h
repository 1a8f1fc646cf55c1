// Calls into the chat protocol control stand in guarded blocks together with the steps
// that depend on them. A failure it reports ends the block: a message box owned by
// `owner` shows its description, cut to 254 bytes, under the block's caption, and the
// failure is consumed. What ran before the failing call stays done.
#pragma once

#include <string>
#include <utility>

#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Wnd.h"

inline constexpr std::size_t kMaxFailureTextBytes = 254;

// A failure for which quiet(failure) holds ends the block without a box: one that the
// user has already been told about another way.
template <class Block, class Quiet>
bool RunGuarded(ui::CWnd& owner, const std::string& caption, Block&& block, Quiet&& quiet) {
    try {
        block();
        return true;
    } catch (const automation::DispatchError& e) {
        if (!quiet(e)) {
            owner.MessageBox(text::TruncateBytes(e.description(), kMaxFailureTextBytes), caption);
        }
        return false;
    }
}

// True when the block ran to its end.
template <class Block>
bool RunGuarded(ui::CWnd& owner, const std::string& caption, Block&& block) {
    return RunGuarded(owner, caption, std::forward<Block>(block),
                      [](const automation::DispatchError&) { return false; });
}
