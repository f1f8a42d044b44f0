#pragma once
// Where a windowed control's drawn children lie: a uniform grid of square
// cells over its client coordinates, each cell holding, in stacking order,
// the children whose rectangle meets it. Painting and hit-testing look at
// the cells they touch instead of at every child.
//
// Cells exist only where children are, so a child far outside the client
// area costs what one inside costs; a child that would meet many cells (a
// huge one) is kept in one list that every question looks at instead.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PaintedChild;

// A rectangle in client coordinates, its right and bottom edges outside it;
// 64-bit, so that the far corner of any 32-bit control fits.
struct GridRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool Empty() const noexcept { return right <= left || bottom <= top; }
    bool Meets(const GridRect &o) const noexcept
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    friend bool operator==(const GridRect &, const GridRect &) = default;
};

class ChildGrid {
public:
    static constexpr std::int64_t kCellSize = 64;
    // A child that would meet more cells than this is kept in the wide list.
    static constexpr std::int64_t kMaxCellsPerChild = 64;

    // Indexes `child` at `rect`, or moves it there; an empty rectangle
    // takes it out. `order` is its place in the stacking order, higher above,
    // and stays the same for as long as it is indexed.
    void Place(PaintedChild *child, std::uint64_t order, const GridRect &rect);
    void Remove(const PaintedChild *child) noexcept;

    // How many pieces ForEachTile cuts `area` into.
    static std::int64_t TileCount(const GridRect &area) noexcept;
    // Calls tile(piece) for each piece of `area` that one cell holds.
    template <class F>
    static void ForEachTile(const GridRect &area, F &&tile);

    // Calls visit(child, rect) for the indexed children whose rectangle
    // meets `tile`, a piece that one cell holds, top first, until it returns
    // false.
    template <class F>
    void VisitDown(const GridRect &tile, F &&visit) const;

private:
    struct Item {
        std::uint64_t order;
        PaintedChild *child;
        GridRect rect;
    };
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell &c) const noexcept
        {
            const auto x = static_cast<std::uint64_t>(c.x);
            const auto y = static_cast<std::uint64_t>(c.y);
            return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) ^ y);
        }
    };
    struct Placement {
        std::uint64_t order;
        GridRect rect;
    };
    struct CellRange {
        std::int64_t x0, y0, x1, y1;
        std::int64_t Count() const noexcept { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };

    static std::int64_t CellOf(std::int64_t v) noexcept
    {
        return v >= 0 ? v / kCellSize : -((-(v + 1)) / kCellSize) - 1;
    }
    static CellRange RangeOf(const GridRect &rect) noexcept
    {
        return {CellOf(rect.left), CellOf(rect.top), CellOf(rect.right - 1), CellOf(rect.bottom - 1)};
    }
    static void Insert(std::vector<Item> &items, const Item &item);
    static void Erase(std::vector<Item> &items, std::uint64_t order) noexcept;

    std::unordered_map<Cell, std::vector<Item>, CellHash> cells_;
    // Children too big for cells, in stacking order.
    std::vector<Item> wide_;
    std::unordered_map<const PaintedChild *, Placement> placed_;
};

template <class F>
void ChildGrid::ForEachTile(const GridRect &area, F &&tile)
{
    if (area.Empty())
        return;
    const CellRange range = RangeOf(area);
    for (std::int64_t y = range.y0; y <= range.y1; ++y)
        for (std::int64_t x = range.x0; x <= range.x1; ++x) {
            const GridRect cell{x * kCellSize, y * kCellSize, (x + 1) * kCellSize, (y + 1) * kCellSize};
            tile(GridRect{std::max(area.left, cell.left), std::max(area.top, cell.top),
                          std::min(area.right, cell.right), std::min(area.bottom, cell.bottom)});
        }
}

template <class F>
void ChildGrid::VisitDown(const GridRect &tile, F &&visit) const
{
    static const std::vector<Item> none;
    const auto found = cells_.find(Cell{CellOf(tile.left), CellOf(tile.top)});
    const std::vector<Item> &cell = found == cells_.end() ? none : found->second;
    // Both lists run bottom to top: take from the end of whichever holds
    // the higher child.
    std::size_t c = cell.size();
    std::size_t w = wide_.size();
    while (c > 0 || w > 0) {
        const bool fromCell = w == 0 || (c > 0 && cell[c - 1].order > wide_[w - 1].order);
        const Item &item = fromCell ? cell[--c] : wide_[--w];
        if (item.rect.Meets(tile) && !visit(item.child, item.rect))
            return;
    }
}
