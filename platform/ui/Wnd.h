// CWnd: a window of the window layer. Every view, control, dialog and the chat control
// itself derives from it; its message map is the root of every other table.
//
// A CWnd object exists before and after its window: Create() makes the window (the
// creation hook PreCreateWindow may change the styles first, then WM_CREATE runs and
// may refuse with -1), DestroyWindow() or the object's destruction ends it. Child
// windows are destroyed with their parent; their CWnd objects then have no window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Types.h"

namespace automation {
class Object;
}

namespace ui {

class CFont;
class CDrawContext;

namespace detail {
class WindowState;
}

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Makes the window: a child of parent (WS_CHILD) or, without a parent, a top-level
    // window that a host can place. rect is in the parent's client coordinates. False
    // when the hook or WM_CREATE refused; the window then does not exist.
    bool Create(unsigned style, const CRect& rect, CWnd* parent, int id);
    bool CreateEx(unsigned exStyle, unsigned style, const CRect& rect, CWnd* parent, int id);
    // Ends the window and, with it, every child window.
    void DestroyWindow();
    // True while the window exists.
    bool HasWindow() const;

    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    // The child window with that control id, or nullptr.
    CWnd* GetDlgItem(int id) const;
    // The check state of a child button (BST_CHECKED, BST_UNCHECKED), set as the program
    // sets it: no notification.
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    // Every child window, in the order they were created (not the z-order).
    std::vector<CWnd*> GetChildWindows() const;
    unsigned GetStyle() const;
    unsigned GetExStyle() const;

    // SW_SHOW or SW_HIDE; returns whether the window was visible before.
    bool ShowWindow(int command);
    // Visible itself and all its parents.
    bool IsWindowVisible() const;
    // Position in the parent's client coordinates. Negative sizes count as zero.
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const CRect& rect, bool repaint = true);
    // Top of the z-order among its siblings.
    void BringWindowToTop();
    // Returns whether the window was disabled before.
    bool EnableWindow(bool enable = true);
    // The window's own state; a child of a disabled window takes no input either way.
    bool IsWindowEnabled() const;

    // The client area, origin (0, 0).
    void GetClientRect(CRect& rect) const;
    // The outer rectangle in screen coordinates.
    void GetWindowRect(CRect& rect) const;
    void ClientToScreen(CPoint& point) const;
    void ClientToScreen(CRect& rect) const;
    void ScreenToClient(CPoint& point) const;
    void ScreenToClient(CRect& rect) const;

    // The font is not owned; it must outlive its use on the window.
    void SetFont(CFont* font, bool redraw = true);
    CFont* GetFont() const;

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;

    void SetFocus();
    // True when this window holds the focus of its top-level window.
    bool HasFocus() const;

    void Invalidate();
    // Paints pending updates now.
    void UpdateWindow();

    // Runs the message through the message map now.
    LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message on the event loop; it is dropped if the window ends first.
    bool PostMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

    // A message box owned by this window: text, caption, one OK button, no icon.
    int MessageBox(const std::string& text, const std::string& caption, unsigned type = MB_OK);
    // The window that owns this one: a dialog's owner, else the parent.
    virtual CWnd* GetOwner() const { return GetParent(); }
    // The automation objects among this window and its owners, nearest first (a control
    // among the owners of its room's menu): what a modal they own keeps alive.
    std::vector<automation::Object*> GetOwnerObjects() const;

    // Grabs the window as it is drawn into a PNG file.
    bool SaveScreenshot(const std::string& pngPath) const;

    // Takes over the control with that id of parent (a dialog's control): messages to
    // the control then reach this object's message map. No creation hook runs. False
    // when there is no such control or it is of another kind.
    bool SubclassDlgItem(int id, CWnd* parent);

    // The window layer's own data; only for its implementation.
    detail::WindowState* State() const { return m_state.get(); }
    // The toolkit widget of the window (a QWidget*), for host/ to embed a top-level
    // window in its own frame; nullptr without a window. Nothing else needs it.
    void* PlatformWidget() const;
    // The control that a control site holds (its automation object), for a host that
    // listens to a control's own child control; nullptr for every other window.
    virtual automation::Object* GetControlObject() const { return nullptr; }

    static const CMessageMap<CWnd> kMessageMap;
    virtual const CMessageMapBase& GetMessageMap() const { return kMessageMap; }

protected:
    // The creation hook: runs before the window exists and may change cs.
    virtual bool PreCreateWindow(CCreateStruct& cs);
    // Runs after the window was made and WM_CREATE succeeded.
    virtual void PostCreateWindow() {}

    // Handling of messages that no row takes.
    virtual LRESULT DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being handled now.
    LRESULT Default();

    // Default handlers, for handlers that pass a message on to their base class.
    int OnCreate(CCreateStruct& cs);
    void OnSize(unsigned type, int cx, int cy);
    bool OnEraseBkgnd(CDrawContext& dc);
    void OnContextMenu(CWnd* window, CPoint point);
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);

    // Makes the platform side of the window; kinds of windows override it.
    virtual std::unique_ptr<detail::WindowState> NewWindowState(const CCreateStruct& cs);
    // Whether this class can take over a dialog control of the given state.
    virtual bool CanSubclass(const detail::WindowState& state) const;

    friend class detail::WindowState;

private:
    LRESULT Dispatch(unsigned message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<detail::WindowState> m_state;
    // The message being handled, for Default().
    struct Current {
        unsigned message;
        WPARAM wParam;
        LPARAM lParam;
    };
    Current* m_current = nullptr;
};

}  // namespace ui
