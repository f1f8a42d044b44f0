/*
 * Keeps the lists of children and the record of each child's placement in step. Place files a
 * child in the cells its rectangle meets, or in the wide list, and then records the rectangle.
 * Remove works out the same cells again from that record, so both must choose between cells and
 * wide list alike.
 */
#include "painting/child_grid_p.h"

#include <algorithm>

void ChildGrid::Insert(std::vector<Item> &items, const Item &item)
{
    // New children come on top: nearly always an append.
    auto at = items.end();
    if (!items.empty() && items.back().order > item.order)
        at = std::lower_bound(items.begin(), items.end(), item.order,
                              [](const Item &i, std::uint64_t order) { return i.order < order; });
    items.insert(at, item);
}

void ChildGrid::Erase(std::vector<Item> &items, std::uint64_t order) noexcept
{
    auto at = std::lower_bound(items.begin(), items.end(), order,
                               [](const Item &i, std::uint64_t o) { return i.order < o; });
    if (at != items.end() && at->order == order)
        items.erase(at);
}

void ChildGrid::Place(PaintedChild *child, std::uint64_t order, const GridRect &rect)
{
    if (rect.Empty()) {
        Remove(child);
        return;
    }
    if (auto it = placed_.find(child); it != placed_.end()) {
        if (it->second.rect == rect && it->second.order == order)
            return;
        // The old cells can be found only from the old record, so this comes before the new one is
        // stored; emplace below would not overwrite it.
        Remove(child);
    }
    const Item item{order, child, rect};
    const CellRange range = RangeOf(rect);
    // A 512 by 512 child at 0, 0 meets 8 x 8 = 64 cells and stays in them; one pixel wider it
    // meets 72 and goes to the wide list.
    if (range.Count() > kMaxCellsPerChild) {
        Insert(wide_, item);
    } else {
        for (std::int64_t y = range.y0; y <= range.y1; ++y)
            for (std::int64_t x = range.x0; x <= range.x1; ++x)
                Insert(cells_[Cell{x, y}], item);
    }
    placed_.emplace(child, Placement{order, rect});
}

void ChildGrid::Remove(const PaintedChild *child) noexcept
{
    const auto it = placed_.find(child);
    if (it == placed_.end())
        return;
    // Copied, because erasing the entry destroys it.
    const Placement placement = it->second;
    placed_.erase(it);
    const CellRange range = RangeOf(placement.rect);
    if (range.Count() > kMaxCellsPerChild) {
        Erase(wide_, placement.order);
        return;
    }
    for (std::int64_t y = range.y0; y <= range.y1; ++y)
        for (std::int64_t x = range.x0; x <= range.x1; ++x)
            if (auto cell = cells_.find(Cell{x, y}); cell != cells_.end()) {
                Erase(cell->second, placement.order);
                if (cell->second.empty())
                    cells_.erase(cell);
            }
}

std::int64_t ChildGrid::TileCount(const GridRect &area) noexcept
{
    return area.Empty() ? 0 : RangeOf(area).Count();
}
