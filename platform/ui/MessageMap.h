// Message maps: declarative tables that bind window messages to member functions.
//
//   const ui::CMessageMap<CRoom> CRoom::kMessageMap{&CWnd::kMessageMap, {
//       ui::OnCreateRow(&CRoom::OnCreate),
//       ui::OnSizeRow(&CRoom::OnSize),
//       ui::OnCommandRow(411, &CRoom::OnMemberKick),
//   }};
//
// A message is looked up in the window's own table first and then in each base
// class's table in turn; the first row that matches handles it. A message that no row
// handles gets the window's default handling. A handler that wants the default
// handling as well calls its base class's handler (CWnd::OnSize, ...) or Default().
#pragma once

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace ui {

class CWnd;
class CDrawContext;

// What WM_CREATE and the creation hook see. The hook may change the styles.
struct CCreateStruct {
    unsigned style = 0;
    unsigned exStyle = 0;
    CRect rect;
    CWnd* parent = nullptr;
    int id = 0;
};

// The header of every WM_NOTIFY notification.
struct CNotifyHeader {
    CWnd* from = nullptr;
    int idFrom = 0;
    int code = 0;
};

// Click notifications of a report list (NM_CLICK, NM_DBLCLK, NM_RCLICK).
struct CListNotify : CNotifyHeader {
    int item = -1;    // row under the point, -1 for none
    int subItem = 0;  // column under the point
    CPoint point;     // client coordinates of the list
};

// One row of a table, after type erasure.
struct CMessageEntry {
    enum class Kind { Message, Command, Notify };
    Kind kind = Kind::Message;
    unsigned message = 0;  // Kind::Message
    int code = 0;          // Kind::Command (notification code) and Kind::Notify
    int id = 0;            // Kind::Command and Kind::Notify: the control id
    std::function<LRESULT(CWnd&, WPARAM, LPARAM)> call;
};

class CMessageMapBase {
public:
    const CMessageMapBase* Base() const { return m_base; }
    const std::vector<CMessageEntry>& Entries() const { return m_entries; }
    // The first entry of this table (not of its bases) that takes the message.
    const CMessageEntry* FindOwn(unsigned message, WPARAM wParam, LPARAM lParam) const;

protected:
    CMessageMapBase(const CMessageMapBase* base, std::vector<CMessageEntry> entries)
        : m_base(base), m_entries(std::move(entries)) {}

private:
    const CMessageMapBase* m_base;
    std::vector<CMessageEntry> m_entries;
};

// A row built for a handler of class C; it may go into the table of C or of a class
// derived from C, and nowhere else.
template <class C>
struct CMessageRow {
    CMessageEntry entry;
};

template <class T>
class CMessageMap : public CMessageMapBase {
public:
    // A row accepted by the table of T.
    struct Row {
        template <class C>
        Row(CMessageRow<C> row) : entry(std::move(row.entry)) {  // NOLINT: implicit by design
            static_assert(std::is_base_of_v<C, T>, "the handler belongs to an unrelated class");
        }
        CMessageEntry entry;
    };

    // The root table (CWnd's).
    CMessageMap(std::nullptr_t, std::initializer_list<Row> rows)
        : CMessageMapBase(nullptr, Collect(rows)) {}

    // A table chained to the table of a base class B of T.
    template <class B>
    CMessageMap(const CMessageMap<B>* base, std::initializer_list<Row> rows)
        : CMessageMapBase(base, Collect(rows)) {
        static_assert(std::is_base_of_v<B, T>, "a table chains only to a base class's table");
    }

private:
    static std::vector<CMessageEntry> Collect(std::initializer_list<Row> rows) {
        std::vector<CMessageEntry> out;
        out.reserve(rows.size());
        for (const Row& r : rows) {
            out.push_back(r.entry);
        }
        return out;
    }
};

namespace detail {

template <class C>
CMessageRow<C> MessageRow(unsigned message, std::function<LRESULT(CWnd&, WPARAM, LPARAM)> f) {
    CMessageRow<C> row;
    row.entry.kind = CMessageEntry::Kind::Message;
    row.entry.message = message;
    row.entry.call = std::move(f);
    return row;
}

template <class C>
C& As(CWnd& w) {
    return static_cast<C&>(w);
}

}  // namespace detail

// WM_CREATE: int OnCreate(CCreateStruct&); -1 fails the creation, 0 goes on.
template <class C>
CMessageRow<C> OnCreateRow(int (C::*pmf)(CCreateStruct&)) {
    return detail::MessageRow<C>(WM_CREATE, [pmf](CWnd& w, WPARAM, LPARAM l) -> LRESULT {
        return (detail::As<C>(w).*pmf)(*reinterpret_cast<CCreateStruct*>(l));
    });
}

// WM_SIZE: void OnSize(unsigned type, int cx, int cy), client size in pixels.
template <class C>
CMessageRow<C> OnSizeRow(void (C::*pmf)(unsigned, int, int)) {
    return detail::MessageRow<C>(WM_SIZE, [pmf](CWnd& w, WPARAM wp, LPARAM l) -> LRESULT {
        (detail::As<C>(w).*pmf)(static_cast<unsigned>(wp), LoWord(static_cast<std::uintptr_t>(l)),
                                HiWord(static_cast<std::uintptr_t>(l)));
        return 0;
    });
}

// WM_ERASEBKGND: bool OnEraseBkgnd(CDrawContext&); true when the background is erased.
template <class C>
CMessageRow<C> OnEraseBkgndRow(bool (C::*pmf)(CDrawContext&)) {
    return detail::MessageRow<C>(WM_ERASEBKGND, [pmf](CWnd& w, WPARAM wp, LPARAM) -> LRESULT {
        return (detail::As<C>(w).*pmf)(*reinterpret_cast<CDrawContext*>(wp)) ? 1 : 0;
    });
}

// WM_CONTEXTMENU: void OnContextMenu(CWnd* window, CPoint screenPoint). A request from
// the keyboard carries the point (-1, -1).
template <class C>
CMessageRow<C> OnContextMenuRow(void (C::*pmf)(CWnd*, CPoint)) {
    return detail::MessageRow<C>(WM_CONTEXTMENU, [pmf](CWnd& w, WPARAM wp, LPARAM l) -> LRESULT {
        (detail::As<C>(w).*pmf)(reinterpret_cast<CWnd*>(wp),
                                CPoint{LoWordSigned(l), HiWordSigned(l)});
        return 0;
    });
}

namespace detail {
template <class C>
CMessageRow<C> MouseRow(unsigned message, void (C::*pmf)(unsigned, CPoint)) {
    return MessageRow<C>(message, [pmf](CWnd& w, WPARAM wp, LPARAM l) -> LRESULT {
        (As<C>(w).*pmf)(static_cast<unsigned>(wp), CPoint{LoWordSigned(l), HiWordSigned(l)});
        return 0;
    });
}
}  // namespace detail

// Mouse presses: void OnLButtonDown(unsigned keyFlags, CPoint clientPoint).
template <class C>
CMessageRow<C> OnLButtonDownRow(void (C::*pmf)(unsigned, CPoint)) {
    return detail::MouseRow<C>(WM_LBUTTONDOWN, pmf);
}
template <class C>
CMessageRow<C> OnRButtonDownRow(void (C::*pmf)(unsigned, CPoint)) {
    return detail::MouseRow<C>(WM_RBUTTONDOWN, pmf);
}
template <class C>
CMessageRow<C> OnLButtonDblClkRow(void (C::*pmf)(unsigned, CPoint)) {
    return detail::MouseRow<C>(WM_LBUTTONDBLCLK, pmf);
}

// Any message by number: LRESULT OnSomething(WPARAM, LPARAM).
template <class C>
CMessageRow<C> OnMessageRow(unsigned message, LRESULT (C::*pmf)(WPARAM, LPARAM)) {
    return detail::MessageRow<C>(message, [pmf](CWnd& w, WPARAM wp, LPARAM l) -> LRESULT {
        return (detail::As<C>(w).*pmf)(wp, l);
    });
}

// WM_COMMAND with a control notification code from control (or menu item) id:
// void OnSomething(). Menu commands and button clicks carry code 0 (BN_CLICKED).
namespace detail {
// A row for a notification code from a control id.
template <class C>
CMessageRow<C> CodeRow(CMessageEntry::Kind kind, int code, int id,
                       std::function<LRESULT(CWnd&, WPARAM, LPARAM)> f) {
    CMessageRow<C> row;
    row.entry.kind = kind;
    row.entry.code = code;
    row.entry.id = id;
    row.entry.call = std::move(f);
    return row;
}
}  // namespace detail

template <class C>
CMessageRow<C> OnControlRow(int code, int id, void (C::*pmf)()) {
    return detail::CodeRow<C>(CMessageEntry::Kind::Command, code, id,
                              [pmf](CWnd& w, WPARAM, LPARAM) -> LRESULT {
                                  (detail::As<C>(w).*pmf)();
                                  return 0;
                              });
}
// A menu command or a button click.
template <class C>
CMessageRow<C> OnCommandRow(int id, void (C::*pmf)()) {
    return OnControlRow(BN_CLICKED, id, pmf);
}
template <class C>
CMessageRow<C> OnBnClickedRow(int id, void (C::*pmf)()) {
    return OnControlRow(BN_CLICKED, id, pmf);
}
template <class C>
CMessageRow<C> OnEnChangeRow(int id, void (C::*pmf)()) {
    return OnControlRow(EN_CHANGE, id, pmf);
}

// WM_NOTIFY with a code from control id. The handler takes the header and the result,
// or nothing.
template <class C>
CMessageRow<C> OnNotifyRow(int code, int id, void (C::*pmf)(const CNotifyHeader&, LRESULT&)) {
    return detail::CodeRow<C>(
        CMessageEntry::Kind::Notify, code, id, [pmf](CWnd& w, WPARAM, LPARAM l) -> LRESULT {
            LRESULT result = 0;
            (detail::As<C>(w).*pmf)(*reinterpret_cast<const CNotifyHeader*>(l), result);
            return result;
        });
}
template <class C>
CMessageRow<C> OnNotifyRow(int code, int id, void (C::*pmf)()) {
    return detail::CodeRow<C>(CMessageEntry::Kind::Notify, code, id,
                              [pmf](CWnd& w, WPARAM, LPARAM) -> LRESULT {
                                  (detail::As<C>(w).*pmf)();
                                  return 0;
                              });
}

}  // namespace ui
