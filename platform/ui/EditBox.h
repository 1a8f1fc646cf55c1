// CEditBox: a text edit, single line (scrolls sideways with ES_AUTOHSCROLL) or
// multi-line (ES_MULTILINE; Enter starts a new line with ES_WANTRETURN). ES_PASSWORD
// masks, ES_READONLY refuses typing. The input limit counts CP949 bytes (a Hangul
// syllable counts two): typing beyond it is refused and a paste is cut to fit, text set by the
// program is kept as it is. Every change of the text sends EN_CHANGE to the parent.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

namespace ui {

class CEditBox : public CWnd {
public:
    CEditBox();
    ~CEditBox() override;

    // Bytes; 0 means no limit of our own.
    void SetLimitText(int maxBytes);
    int GetLimitText() const;
    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const;
    bool IsMultiLine() const;
    void SetSel(int start, int end);

    static const CMessageMap<CEditBox> kMessageMap;
    const CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs) override;
    bool CanSubclass(const detail::WindowState& state) const override;
};

}  // namespace ui
