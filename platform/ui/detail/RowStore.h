// The rows of a report list, in order, with what the list asks of them often kept
// close at hand:
//   - blocks of a few hundred rows, so that an insert or a removal moves a few hundred
//     pointers, not every row after it;
//   - a Fenwick tree over the block sizes, so that a position finds its block, and a
//     block its first position, in logarithmic time;
//   - per block, how many rows show each icon and how many are not yet published, so
//     that a search for an icon or a count of pending rows skips whole blocks;
//   - once anyone searches by text, an index from the column-0 text (Latin letters in
//     either case) to its rows.
// Rows are marked pending while the view has not been told of them; the store keeps the
// marks and their counts, the model decides when to publish. Internal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui::detail {

class RowStore {
public:
    struct Block;
    struct Row {
        std::vector<std::string> cells;  // CP949; cells[0] is column 0
        int image = -1;
        bool pending = false;
        Block* block = nullptr;
    };

    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int Size() const { return m_size; }
    Row* At(int index) const;
    // Where a row of this store is now.
    int IndexOf(const Row* row) const;

    // index is clamped to 0..Size(); room is made for columns cells.
    Row* Insert(int index, std::string text, int image, bool pending, int columns = 1);
    void Remove(int index);
    void Swap(int a, int b);
    void Clear();

    // Writes that the indexes must hear of. A cell past the row's last is added.
    void SetCell(int index, int column, std::string text);
    void SetImage(int index, int image);
    // Every row gets an empty cell at column (rows shorter than that are left alone).
    void InsertColumn(int column);

    // The position after every row whose column-0 text is not greater than text, for a
    // list kept in ascending order.
    int UpperBound(const std::string& text) const;
    // The first row at or after from whose column-0 text equals text as a whole, Latin
    // letters compared without regard to case; -1 if none.
    int Find(const std::string& text, int from) const;
    // The first row at or after from with that icon; -1 if none.
    int FindImage(int image, int from) const;

    // Pending rows: marked at Insert, cleared by Publish.
    int PendingCount() const { return m_pending; }
    // The index a row has among the rows that are not pending (its index when none is).
    int PublishedIndex(int index) const;
    // The reverse: the row that is the published-th of those not pending.
    int FromPublished(int published) const;
    void Publish(Row* row);

private:
    static constexpr int kMaxBlock = 256;

    // The block holding index, and index within it; index == Size() is past the end
    // of the last block.
    std::pair<int, int> Locate(int index) const;
    // Rows in the blocks before block b.
    int Before(int b) const;
    void Grow(int b, int delta);
    void Renumber(int fromBlock);
    void SplitIfFull(int b);
    void MergeIfSmall(int b);
    void Count(Block& block, const Row& row, int delta);
    // Copies block b's first key into m_firstKeys.
    void Refirst(int b);

    void IndexKey(Row* row);
    void UnindexKey(const Row* row);
    void BuildKeys() const;

    std::vector<std::unique_ptr<Block>> m_blocks;
    // The key of each block's first row, side by side for the search over blocks.
    std::vector<std::array<std::uint64_t, 2>> m_firstKeys;
    std::vector<int> m_tree;  // Fenwick tree over block sizes, 1-based
    int m_size = 0;
    int m_pending = 0;
    // The row At found last (or Insert made), and its index, until the rows move.
    mutable int m_hintIndex = -1;
    mutable Row* m_hintRow = nullptr;
    // Built on the first search by text, kept up to date from then on.
    mutable std::unordered_multimap<std::uint64_t, Row*> m_keys;
    mutable bool m_keysBuilt = false;
};

}  // namespace ui::detail
