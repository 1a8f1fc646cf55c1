/*
 * Keeps an ordered list of rows in blocks, and beside it structures derived from them: sort keys,
 * a tree of block sizes, icon and pending counts, and a hash index over the column-0 texts. An
 * insert or a removal finds block and offset with Locate, changes rows and keys at that offset,
 * then passes the change on through Count, Grow and Refirst. A block grown too long or too short
 * is split or merged, and Renumber rebuilds what depends on block positions. Searches trust the
 * derived structures, so a step left out of an edit gives wrong answers later.
 */
#include "platform/ui/detail/RowStore.h"

#include <algorithm>

#include "platform/text/Cp949.h"

namespace ui::detail {

namespace {

// The first 15 bytes of a column-0 text, zero-padded, and its length (255 for 255 and
// more), as two big-endian numbers: keys compare as the texts do whenever they differ
// in those 15 bytes or both texts are shorter than 16 bytes. A sorted search so reads
// a compact array, and a row only when two long texts share their first 15 bytes.
struct Key {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    Key() = default;
    Key(std::uint64_t h, std::uint64_t l) : hi(h), lo(l) {}
    explicit Key(const std::string& s) {
        // Earlier bytes take the higher bits, so comparing the numbers compares the bytes in text
        // order. "AB" gives hi 0x4142000000000000 and lo 2. Bytes 8 to 14 fill lo down to bit 8,
        // which leaves its low byte free for the length.
        for (std::size_t i = 0; i < 15; ++i) {
            std::uint64_t byte = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
            (i < 8 ? hi : lo) |= byte << (8 * (7 - (i % 8)));
        }
        lo |= std::min<std::size_t>(s.size(), 255);
    }
    bool Whole() const { return (lo & 0xFF) < 16; }
};

}  // namespace

// rows and keys run in parallel: an insert, erase or swap has to touch both at the same offset.
// Rows point back to their block by address, which holds because m_blocks moves the owning
// pointers and not the Block itself.
struct RowStore::Block {
    std::vector<Row*> rows;   // owned
    std::vector<Key> keys;    // keys[i]: of rows[i]'s column-0 text
    int index = 0;            // its place in m_blocks
    int pending = 0;          // rows not yet published
    std::vector<int> images;  // images[i]: rows showing icon i
};

namespace {

// Negative, zero or positive as two texts compare by their keys alone; false in
// *decided when the keys cannot tell.
int KeyOrder(const Key& a, const Key& b, bool* decided) {
    *decided = true;
    if (a.hi != b.hi) {
        return a.hi < b.hi ? -1 : 1;
    }
    // The shift leaves out the length byte, which must not decide here: lengths of 20 and 30 do
    // not tell which text sorts first.
    if ((a.lo >> 8) != (b.lo >> 8)) {
        return a.lo < b.lo ? -1 : 1;
    }
    if (a.Whole() && b.Whole()) {
        // One is the start of the other: the shorter comes first.
        return static_cast<int>(a.lo & 0xFF) - static_cast<int>(b.lo & 0xFF);
    }
    *decided = false;
    // This 0 does not mean equal: at least one text goes on past its 15th byte, so the caller has
    // to compare the texts themselves.
    return 0;
}

unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Whole-text equality, Latin letters without regard to case. Two-byte characters are
// compared exactly: their second byte may look like a Latin letter.
bool EqualsIgnoringLatinCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        // A lead byte at the very end has no partner and is compared as a single byte.
        if (text::IsLeadByte(ca) && i + 1 < a.size()) {
            if (ca != cb || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        if (Lower(ca) != Lower(cb)) {
            return false;
        }
    }
    return true;
}

// A hash under which texts that EqualsIgnoringLatinCase calls equal hash alike: both
// read the text's two-byte characters the same way, and only single-byte Latin
// capitals are folded. FNV-1a.
std::uint64_t KeyHash(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    auto feed = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // This test must match the one in EqualsIgnoringLatinCase. If the two cut a text into
        // characters differently, equal texts could get different hashes and Find would miss rows.
        if (text::IsLeadByte(c) && i + 1 < s.size()) {
            feed(c);
            feed(static_cast<unsigned char>(s[++i]));
        } else {
            feed(Lower(c));
        }
    }
    return h;
}

}  // namespace

// Defined here, where Block is complete: the header only declares it, yet m_blocks holds
// unique_ptr<Block>.
RowStore::RowStore() = default;

RowStore::~RowStore() {
    Clear();
}

// Walks down the Fenwick tree from the largest power of two within the block count, taking each
// step whose rows all lie before index. With block sizes 3, 5 and 2 the tree holds 3, 8 and 2:
// index 8 takes the step of 2 (8 <= 8, rest 0), refuses the step of 1 (2 > 0) and gives block 2,
// offset 0.
std::pair<int, int> RowStore::Locate(int index) const {
    const int blocks = static_cast<int>(m_blocks.size());
    if (blocks == 0) {
        return {0, 0};
    }
    if (index >= m_size) {
        return {blocks - 1, static_cast<int>(m_blocks.back()->rows.size())};
    }
    // The last block whose start is not past index. Blocks are never empty.
    int pos = 0;
    int rest = index;
    int step = 1;
    while (step * 2 <= blocks) {
        step *= 2;
    }
    for (; step > 0; step /= 2) {
        if (pos + step <= blocks && m_tree[static_cast<std::size_t>(pos + step)] <= rest) {
            pos += step;
            rest -= m_tree[static_cast<std::size_t>(pos)];
        }
    }
    return {pos, rest};
}

// Clearing the lowest set bit each time visits the ranges that make up the first b blocks. For
// sizes 3, 5 and 2, Before(3) adds entry 3 (2) and entry 2 (8) and gives 10.
int RowStore::Before(int b) const {
    int sum = 0;
    for (int i = b; i > 0; i -= i & -i) {
        sum += m_tree[static_cast<std::size_t>(i)];
    }
    return sum;
}

// Climbs by the lowest set bit through the entries whose ranges cover block b: with three blocks,
// Grow(0, 1) changes entries 1 and 2 and stops at 4. It serves changes in a block's size; a new or
// erased block needs Renumber.
void RowStore::Grow(int b, int delta) {
    const int blocks = static_cast<int>(m_blocks.size());
    for (int i = b + 1; i <= blocks; i += i & -i) {
        m_tree[static_cast<std::size_t>(i)] += delta;
    }
}

// Must run after each change in the number of blocks. Index fields before fromBlock are taken as
// right, while first keys and tree are rebuilt for all blocks.
void RowStore::Renumber(int fromBlock) {
    const int blocks = static_cast<int>(m_blocks.size());
    for (int b = fromBlock; b < blocks; ++b) {
        m_blocks[static_cast<std::size_t>(b)]->index = b;
    }
    m_firstKeys.resize(static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
        Refirst(b);
    }
    m_tree.assign(static_cast<std::size_t>(blocks) + 1, 0);
    for (int i = 1; i <= blocks; ++i) {
        m_tree[static_cast<std::size_t>(i)] +=
            static_cast<int>(m_blocks[static_cast<std::size_t>(i - 1)]->rows.size());
        // The entries that feed entry i have smaller numbers, so it is complete when handed up,
        // and one pass builds the whole tree.
        int parent = i + (i & -i);
        if (parent <= blocks) {
            m_tree[static_cast<std::size_t>(parent)] += m_tree[static_cast<std::size_t>(i)];
        }
    }
}

void RowStore::Refirst(int b) {
    const Block& block = *m_blocks[static_cast<std::size_t>(b)];
    // Insert renumbers a fresh block before its first row is in, so a block can be empty here.
    if (!block.keys.empty()) {
        m_firstKeys[static_cast<std::size_t>(b)] = {block.keys.front().hi, block.keys.front().lo};
    }
}

// Adds a row's share to its block's counters, or takes it back. Image and pending mark must be the
// same when taken back as when added, or the counters drift from the rows.
void RowStore::Count(Block& block, const Row& row, int delta) {
    if (row.pending) {
        block.pending += delta;
    }
    if (row.image >= 0) {
        auto i = static_cast<std::size_t>(row.image);
        if (block.images.size() <= i) {
            block.images.resize(i + 1);
        }
        block.images[i] += delta;
    }
}

void RowStore::SplitIfFull(int b) {
    Block& full = *m_blocks[static_cast<std::size_t>(b)];
    // A block splits at 513 rows, into 256 and 257, so both halves have room for many inserts
    // before the next split.
    if (full.rows.size() <= static_cast<std::size_t>(2 * kMaxBlock)) {
        return;
    }
    auto tail = std::make_unique<Block>();
    tail->rows.assign(full.rows.begin() + kMaxBlock, full.rows.end());
    tail->keys.assign(full.keys.begin() + kMaxBlock, full.keys.end());
    full.rows.resize(kMaxBlock);
    full.keys.resize(kMaxBlock);
    for (Row* r : tail->rows) {
        Count(full, *r, -1);
        Count(*tail, *r, 1);
        r->block = tail.get();
    }
    m_blocks.insert(m_blocks.begin() + b + 1, std::move(tail));
    Renumber(b + 1);
}

// Called after a removal. An empty block has to go at once, because searches read the first row of
// a block. One with fewer than 64 rows is merged if a neighbour then holds at most 256, half the
// split limit, so that a merge is not soon followed by a split; otherwise it stays small.
void RowStore::MergeIfSmall(int b) {
    Block& small = *m_blocks[static_cast<std::size_t>(b)];
    if (small.rows.empty()) {
        m_blocks.erase(m_blocks.begin() + b);
        Renumber(b);
        return;
    }
    if (small.rows.size() >= static_cast<std::size_t>(kMaxBlock / 4)) {
        return;
    }
    // Into a neighbour that has room, so that removals never leave many tiny blocks.
    const int blocks = static_cast<int>(m_blocks.size());
    for (int n : {b + 1, b - 1}) {
        if (n < 0 || n >= blocks) {
            continue;
        }
        Block& into = *m_blocks[static_cast<std::size_t>(n)];
        if (into.rows.size() + small.rows.size() > static_cast<std::size_t>(kMaxBlock)) {
            continue;
        }
        for (Row* r : small.rows) {
            Count(into, *r, 1);
            r->block = &into;
        }
        // Rows moving to the next block go before its own rows, rows moving to the previous one go
        // behind them, which keeps the list order.
        into.rows.insert(n > b ? into.rows.begin() : into.rows.end(), small.rows.begin(),
                         small.rows.end());
        into.keys.insert(n > b ? into.keys.begin() : into.keys.end(), small.keys.begin(),
                         small.keys.end());
        m_blocks.erase(m_blocks.begin() + b);
        // After the erase the receiving block stands at b if it was the next one and at b - 1 if
        // it was the previous one.
        Renumber(std::min(b, n));
        return;
    }
}

// Repeated calls for one index skip the search. The hint is a bare pointer, so code that moves or
// deletes rows has to reset or replace it.
RowStore::Row* RowStore::At(int index) const {
    if (index < 0 || index >= m_size) {
        return nullptr;
    }
    if (index != m_hintIndex) {
        auto [b, i] = Locate(index);
        m_hintRow = m_blocks[static_cast<std::size_t>(b)]->rows[static_cast<std::size_t>(i)];
        m_hintIndex = index;
    }
    return m_hintRow;
}

// The tree gives the rows before the block and a linear search the offset within it. The row must
// belong to this store, since its block pointer is followed unchecked.
int RowStore::IndexOf(const Row* row) const {
    const Block& block = *row->block;
    auto it = std::find(block.rows.begin(), block.rows.end(), row);
    return Before(block.index) + static_cast<int>(it - block.rows.begin());
}

RowStore::Row* RowStore::Insert(int index, std::string text, int image, bool pending, int columns) {
    index = std::clamp(index, 0, m_size);
    if (m_blocks.empty()) {
        m_blocks.push_back(std::make_unique<Block>());
        Renumber(0);
    }
    auto [b, i] = Locate(index);
    Block& block = *m_blocks[static_cast<std::size_t>(b)];
    auto* row = new Row;
    row->cells.reserve(static_cast<std::size_t>(std::max(1, columns)));
    row->cells.push_back(std::move(text));
    row->image = image;
    row->pending = pending;
    row->block = &block;
    block.rows.insert(block.rows.begin() + i, row);
    block.keys.insert(block.keys.begin() + i, Key(row->cells[0]));
    // Counters and tree have to include the new row before SplitIfFull runs: a split takes the
    // tail rows out of this block's counts, and the new row may be among them.
    Count(block, *row, 1);
    m_pending += pending ? 1 : 0;
    ++m_size;
    Grow(b, 1);
    if (i == 0) {
        Refirst(b);
    }
    if (m_keysBuilt) {
        IndexKey(row);
    }
    SplitIfFull(b);
    // The row just added is the one its cells are written to next.
    m_hintIndex = index;
    m_hintRow = row;
    return row;
}

void RowStore::Remove(int index) {
    if (index < 0 || index >= m_size) {
        return;
    }
    // Later rows move up by one, and the hinted row may be the one deleted.
    m_hintIndex = -1;
    auto [b, i] = Locate(index);
    Block& block = *m_blocks[static_cast<std::size_t>(b)];
    Row* row = block.rows[static_cast<std::size_t>(i)];
    // Comes before the delete, because the entry is found through the hash of the row's text.
    if (m_keysBuilt) {
        UnindexKey(row);
    }
    Count(block, *row, -1);
    m_pending -= row->pending ? 1 : 0;
    block.rows.erase(block.rows.begin() + i);
    block.keys.erase(block.keys.begin() + i);
    --m_size;
    Grow(b, -1);
    delete row;
    if (i == 0 && !block.rows.empty()) {
        Refirst(b);
    }
    MergeIfSmall(b);
}

// Block sizes stay the same, so the tree is left alone, and the text index holds rows rather than
// positions, so it stays right too. Counts and block pointers change only when the rows lie in
// different blocks.
void RowStore::Swap(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= m_size || b >= m_size) {
        return;
    }
    m_hintIndex = -1;
    auto [ba, ia] = Locate(a);
    auto [bb, ib] = Locate(b);
    Block& blockA = *m_blocks[static_cast<std::size_t>(ba)];
    Block& blockB = *m_blocks[static_cast<std::size_t>(bb)];
    // References to the slots, so that the swap below changes the blocks' own vectors.
    Row*& ra = blockA.rows[static_cast<std::size_t>(ia)];
    Row*& rb = blockB.rows[static_cast<std::size_t>(ib)];
    if (&blockA != &blockB) {
        Count(blockA, *ra, -1);
        Count(blockB, *rb, -1);
        Count(blockA, *rb, 1);
        Count(blockB, *ra, 1);
        ra->block = &blockB;
        rb->block = &blockA;
    }
    std::swap(ra, rb);
    std::swap(blockA.keys[static_cast<std::size_t>(ia)], blockB.keys[static_cast<std::size_t>(ib)]);
    Refirst(ba);
    Refirst(bb);
}

void RowStore::Clear() {
    for (auto& block : m_blocks) {
        for (Row* r : block->rows) {
            delete r;
        }
    }
    m_blocks.clear();
    m_firstKeys.clear();
    m_tree.clear();
    m_hintIndex = -1;
    m_size = 0;
    m_pending = 0;
    // m_keysBuilt is kept: an empty index is right for an empty store, and later inserts add to
    // it.
    m_keys.clear();
}

void RowStore::SetCell(int index, int column, std::string text) {
    Row* row = At(index);
    if (!row || column < 0) {
        return;
    }
    // The index entry can be found only under the old text's hash, so it goes before the text is
    // replaced and returns under the new one.
    if (column == 0 && m_keysBuilt) {
        UnindexKey(row);
    }
    auto c = static_cast<std::size_t>(column);
    if (row->cells.size() <= c) {
        row->cells.resize(c + 1);
    }
    row->cells[c] = std::move(text);
    if (column == 0) {
        Block& block = *row->block;
        auto at = std::find(block.rows.begin(), block.rows.end(), row) - block.rows.begin();
        block.keys[static_cast<std::size_t>(at)] = Key(row->cells[0]);
        if (at == 0) {
            Refirst(block.index);
        }
        if (m_keysBuilt) {
            IndexKey(row);
        }
    }
}

void RowStore::SetImage(int index, int image) {
    Row* row = At(index);
    if (!row) {
        return;
    }
    // Taken out under the old icon and put back under the new one; the pending count goes down and
    // up again.
    Count(*row->block, *row, -1);
    row->image = image;
    Count(*row->block, *row, 1);
}

void RowStore::InsertColumn(int column) {
    auto c = static_cast<std::size_t>(column);
    for (auto& block : m_blocks) {
        for (Row* r : block->rows) {
            if (r->cells.size() > c) {
                r->cells.insert(r->cells.begin() + column, std::string());
            }
        }
    }
    // Each row has at least one cell from Insert on, so all column-0 texts are now empty. The keys
    // are recomputed at once, while the text index is dropped for the next Find to rebuild.
    if (column == 0) {
        for (auto& block : m_blocks) {
            for (std::size_t i = 0; i < block->rows.size(); ++i) {
                block->keys[i] = Key(block->rows[i]->cells[0]);
            }
        }
        Renumber(0);
        m_keys.clear();
        m_keysBuilt = false;
    }
}

// Two binary searches, over the blocks' first keys and then within one block, reading a row's text
// only when the keys cannot decide. Equal texts count as not greater: for rows a, b, b, c and text
// b the result is 3. Unlike Find, this order tells capitals from small letters.
int RowStore::UpperBound(const std::string& text) const {
    const Key key(text);
    // The last block whose first row is not greater than text, then within it.
    int first = 0;
    int count = static_cast<int>(m_blocks.size());
    while (count > 0) {
        int half = count / 2;
        auto b = static_cast<std::size_t>(first + half);
        const Key blockKey(m_firstKeys[b][0], m_firstKeys[b][1]);
        bool decided = false;
        int order = KeyOrder(key, blockKey, &decided);
        if (!decided) {
            order = text.compare(m_blocks[b]->rows.front()->cells[0]);
        }
        if (order < 0) {
            count = half;
        } else {
            first += half + 1;
            count -= half + 1;
        }
    }
    if (first == 0) {
        return 0;
    }
    const Block& block = *m_blocks[static_cast<std::size_t>(first - 1)];
    int lo = 0;
    int hi = static_cast<int>(block.rows.size());
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        auto m = static_cast<std::size_t>(mid);
        bool decided = false;
        int order = KeyOrder(key, block.keys[m], &decided);
        if (!decided) {
            order = text.compare(block.rows[m]->cells[0]);
        }
        if (order < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return Before(block.index) + lo;
}

// Rows under one hash come in no useful order, and different texts can share a hash. Each
// candidate is therefore checked by text, and the smallest position not before from is kept.
int RowStore::Find(const std::string& text, int from) const {
    BuildKeys();
    from = std::max(0, from);
    int found = -1;
    auto [first, last] = m_keys.equal_range(KeyHash(text));
    for (auto it = first; it != last; ++it) {
        const Row* row = it->second;
        if (!EqualsIgnoringLatinCase(row->cells[0], text)) {
            continue;
        }
        int at = IndexOf(row);
        if (at >= from && (found < 0 || at < found)) {
            found = at;
        }
    }
    return found;
}

int RowStore::FindImage(int image, int from) const {
    from = std::max(0, from);
    if (from >= m_size) {
        return -1;
    }
    // Count keeps no totals for negative images, so these are looked for row by row.
    if (image < 0) {
        for (int i = from; i < m_size; ++i) {
            if (At(i)->image == image) {
                return i;
            }
        }
        return -1;
    }
    auto [b, offset] = Locate(from);
    const auto img = static_cast<std::size_t>(image);
    const int blocks = static_cast<int>(m_blocks.size());
    for (; b < blocks; ++b, offset = 0) {
        const Block& block = *m_blocks[static_cast<std::size_t>(b)];
        int left = img < block.images.size() ? block.images[img] : 0;
        const int size = static_cast<int>(block.rows.size());
        // If the block counts 3 such rows and all 3 lie before offset, left falls to 0 and the
        // rest is not read. Past the middle the count stays as it is, and reading the remaining
        // rows settles it.
        if (left > 0 && offset > 0 && offset <= size / 2) {
            // Count what lies before from in this block: the shorter side to read.
            for (int i = 0; i < offset; ++i) {
                left -= block.rows[static_cast<std::size_t>(i)]->image == image ? 1 : 0;
            }
        }
        if (left == 0) {
            continue;
        }
        for (int i = offset; i < size; ++i) {
            if (block.rows[static_cast<std::size_t>(i)]->image == image) {
                return Before(b) + i;
            }
        }
    }
    return -1;
}

// Subtracts the pending rows before index, using counters for whole blocks and reading rows in the
// last one. With five rows of which 0 and 3 are pending, index 4 gives 2. A pending row gets the
// place it would take if published now.
int RowStore::PublishedIndex(int index) const {
    if (m_pending == 0) {
        return index;
    }
    auto [b, i] = Locate(index);
    int pending = 0;
    for (int k = 0; k < b; ++k) {
        pending += m_blocks[static_cast<std::size_t>(k)]->pending;
    }
    const Block& block = *m_blocks[static_cast<std::size_t>(b)];
    if (block.pending > 0) {
        for (int k = 0; k < i; ++k) {
            pending += block.rows[static_cast<std::size_t>(k)]->pending ? 1 : 0;
        }
    }
    return index - pending;
}

int RowStore::FromPublished(int published) const {
    if (m_pending == 0) {
        return published;
    }
    int start = 0;
    for (const auto& block : m_blocks) {
        const int size = static_cast<int>(block->rows.size());
        const int shown = size - block->pending;
        if (published >= shown) {
            published -= shown;
            start += size;
            continue;
        }
        for (int i = 0; i < size; ++i) {
            // The decrement runs only for rows that are not pending, as && skips it for the
            // others. With rows 0 and 3 pending and published 2, row 1 takes it to 1, row 2 to 0,
            // and row 4 is returned.
            if (!block->rows[static_cast<std::size_t>(i)]->pending && published-- == 0) {
                return start + i;
            }
        }
    }
    return -1;
}

// The mark guards both counters, so publishing a row twice lowers them once.
void RowStore::Publish(Row* row) {
    if (row->pending) {
        row->pending = false;
        --row->block->pending;
        --m_pending;
    }
}

void RowStore::IndexKey(Row* row) {
    m_keys.emplace(KeyHash(row->cells[0]), row);
}

// Matches by pointer, since several rows can have the same text. The row must still hold the text
// it was indexed under.
void RowStore::UnindexKey(const Row* row) {
    auto [first, last] = m_keys.equal_range(KeyHash(row->cells[0]));
    for (auto it = first; it != last; ++it) {
        if (it->second == row) {
            m_keys.erase(it);
            return;
        }
    }
}

// The index has to be empty on entry, or rows would be in it twice; InsertColumn clears it when it
// resets the flag.
void RowStore::BuildKeys() const {
    if (m_keysBuilt) {
        return;
    }
    m_keys.reserve(static_cast<std::size_t>(m_size));
    for (const auto& block : m_blocks) {
        for (Row* r : block->rows) {
            m_keys.emplace(KeyHash(r->cells[0]), r);
        }
    }
    m_keysBuilt = true;
}

}  // namespace ui::detail
