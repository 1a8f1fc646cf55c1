/*
 * A drop-down list control on top of a non-editable QComboBox. Each list method gets its state
 * through DS and returns -1, 0 or an empty string when there is none. A user's choice reaches the
 * parent as CBN_SELCHANGE, while selection changes made through these methods do not notify.
 */
#include "platform/ui/DropList.h"

#include <QComboBox>

#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/Convert.h"
#include "platform/ui/detail/Internals.h"

namespace ui {

namespace {
detail::DropListState* DS(const CWnd* w) {
    auto* s = static_cast<detail::DropListState*>(w->State());
    return (s && s->widget && s->kind == detail::WindowKind::DropList) ? s : nullptr;
}
}  // namespace

const CMessageMap<CDropList> CDropList::kMessageMap{&CWnd::kMessageMap, {}};

CDropList::CDropList() = default;
CDropList::~CDropList() = default;

std::unique_ptr<detail::WindowState> CDropList::NewWindowState(const CCreateStruct& cs) {
    auto state = std::make_unique<detail::DropListState>(this, cs);
    auto* combo = new QComboBox(detail::ParentWidgetFor(cs));
    combo->setEditable(false);
    state->combo = combo;
    // The state is also the context object of the connection, so the connection ends with it and
    // the lambda never uses a dead pointer.
    detail::DropListState* raw = state.get();
    // Only a user's choice notifies, as with the original control.
    QObject::connect(combo, &QComboBox::activated, raw,
                     [raw](int) { raw->CommandParent(CBN_SELCHANGE); });
    state->Attach(combo);
    return state;
}

bool CDropList::CanSubclass(const detail::WindowState& state) const {
    return state.kind == detail::WindowKind::DropList;
}

int CDropList::AddString(const std::string& text) {
    auto* s = DS(this);
    if (!s) {
        return -1;
    }
    QString t = detail::ToQt(text);
    int at = s->combo->count();
    // With CBS_SORT the item goes after all items that compare less or equal, so duplicates keep
    // their order of adding: "b" put into "a", "b", "c" lands at 2. The comparison is by bytes of
    // the converted text.
    if (s->style & CBS_SORT) {
        at = 0;
        while (at < s->combo->count() && detail::FromQt(s->combo->itemText(at)) <= text) {
            ++at;
        }
    }
    // Read before the insert, since QComboBox selects the first item put into an empty list. The
    // same item stays selected: with 2 selected, an insert at 1 makes it 3 and an insert at 3
    // leaves it 2.
    int current = s->combo->currentIndex();
    s->combo->insertItem(at, t);
    // A new item never becomes the selection by itself.
    s->combo->setCurrentIndex(current < 0 ? -1 : (current >= at ? current + 1 : current));
    return at;
}

void CDropList::ResetContent() {
    if (auto* s = DS(this)) {
        s->combo->clear();
    }
}

int CDropList::GetCount() const {
    auto* s = DS(this);
    return s ? s->combo->count() : 0;
}

int CDropList::SetCurSel(int index) {
    auto* s = DS(this);
    if (!s) {
        return -1;
    }
    // An index out of range, such as -1, clears the selection.
    if (index < 0 || index >= s->combo->count()) {
        s->combo->setCurrentIndex(-1);
        return -1;
    }
    s->combo->setCurrentIndex(index);
    return index;
}

int CDropList::GetCurSel() const {
    auto* s = DS(this);
    return s ? s->combo->currentIndex() : -1;
}

std::string CDropList::GetLBText(int index) const {
    auto* s = DS(this);
    if (!s || index < 0 || index >= s->combo->count()) {
        return {};
    }
    return detail::FromQt(s->combo->itemText(index));
}

}  // namespace ui
