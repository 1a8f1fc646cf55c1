// COlePropertyPage: one page of a property frame (CPropertyFrame), made from a dialog
// template as a child of the frame, with a caption from the string table for its tab.
// The frame gives it the objects whose properties it edits; OK and Apply run its data
// exchange, which a page ends with PostProcessing. Pages are reference counted objects,
// made by class id through their module's factory.
#pragma once

#include <string>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/Object.h"
#include "platform/ui/DialogBox.h"

namespace activex {

// Sent by a page to its frame when its modified flag changed; both parameters 0.
inline constexpr unsigned PSM_CHANGED = ui::WM_USER + 104;

class COlePropertyPage : public ui::CDialogBox, public automation::Object {
public:
    COlePropertyPage(int templateId, int captionId);
    ~COlePropertyPage() override;

    int GetCaptionId() const { return m_captionId; }
    // String captionId of the string table.
    std::string GetCaption() const;

    void SetObjects(std::vector<automation::Ref<automation::Dispatch>> objects);
    const std::vector<automation::Ref<automation::Dispatch>>& GetObjects() const {
        return m_objects;
    }

    // A page that the user changed; the frame offers Apply while one is. The frame (the
    // page's parent) hears of every change as PSM_CHANGED.
    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return m_modified; }

    // Reads the page back into the objects (OK, Apply); false when the page refused
    // its values (it stays open then).
    bool Apply();

protected:
    // The end of every page's data exchange: once read back, the page holds nothing
    // the objects do not have.
    void PostProcessing(ui::CDataExchange& dx);

    // Enter and Escape inside a page are the frame's OK and Cancel.
    void OnOK() override;
    void OnCancel() override;

private:
    int m_captionId;
    bool m_modified = false;
    std::vector<automation::Ref<automation::Dispatch>> m_objects;
};

}  // namespace activex
