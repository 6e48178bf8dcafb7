/*
 * Keeps a copy of an output's 32-bit pixels in memory mapped from the system, with a grid of
 * square tiles recording which parts of the copy are complete. A successful resize comes first;
 * store then copies a rectangle in and marks the tiles it fills, holds tells whether a rectangle
 * lies on marked tiles, and restore copies pixels back out. The marks and their running count
 * change together, so the count equals the number of marked tiles.
 */
#include "render/StillLayer.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace eng {

StillLayer::~StillLayer() {
    unmap();
}

void StillLayer::unmap() {
    if (pixels_) munmap(pixels_, bytes_);
    pixels_ = nullptr;
    bytes_ = 0;
    w_ = h_ = cols_ = rows_ = 0;
    tiles_.clear();
    held_ = 0;
}

bool StillLayer::resize(int w, int h, int tile) {
    unmap();
    if (w <= 0 || h <= 0 || tile <= 0) return false;
    // Widened before multiplying: 30000 x 30000 x 4 would overflow an int.
    bytes_ = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // Reserved, not yet backed: pages come as tiles are first stored. (Not large pages: the
    // system may compact memory to make one, which costs a frame far more than it saves.)
    void* map = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        bytes_ = 0;
        return false;
    }
    pixels_ = static_cast<uint8_t*>(map);
    w_ = w;
    h_ = h;
    tile_ = tile;
    // Rounded up so a partial tile at the edge counts: width 100 with tile 32 gives 4 columns, the
    // last 4 pixels wide.
    cols_ = (w + tile - 1) / tile;
    rows_ = (h + tile - 1) / tile;
    tiles_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), 0);
    depth_.assign(tiles_.size(), 0);
    return true;
}

void StillLayer::forget() {
    std::fill(tiles_.begin(), tiles_.end(), 0);
    held_ = 0;
}

void StillLayer::release() {
    forget();
    // The address range stays mapped, so store works again without a resize; the marks had to go
    // because the pixels are lost.
    if (pixels_) madvise(pixels_, bytes_, MADV_DONTNEED);  // read back as zeros if touched again
}

bool StillLayer::holds(const SDL_Rect& r) const {
    if (!pixels_ || r.w <= 0 || r.h <= 0) return false;
    const int tx0 = std::max(r.x, 0) / tile_, ty0 = std::max(r.y, 0) / tile_;
    // The last pixel inside decides the last tile: x 32, width 32, tile 32 ends at 63 / 32 = 1,
    // not 2.
    const int tx1 = std::min((r.x + r.w - 1) / tile_, cols_ - 1);
    const int ty1 = std::min((r.y + r.h - 1) / tile_, rows_ - 1);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (!tiles_[static_cast<size_t>(ty) * static_cast<size_t>(cols_) + static_cast<size_t>(tx)])
                return false;
    return true;
}

// The indices are not checked and must lie within the grid.
void StillLayer::drop(int tx, int ty) {
    unsigned char& t = tiles_[static_cast<size_t>(ty) * static_cast<size_t>(cols_) + static_cast<size_t>(tx)];
    if (t) --held_;
    t = 0;
}

void StillLayer::store(const SDL_Surface* from, const SDL_Rect& r, size_t depth) {
    if (!pixels_ || !from || from->w != w_ || from->h != h_) return;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, w_), y1 = std::min(r.y + r.h, h_);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t pitch = static_cast<size_t>(w_) * 4;
    for (int y = y0; y < y1; ++y)
        std::memcpy(pixels_ + static_cast<size_t>(y) * pitch + static_cast<size_t>(x0) * 4,
                    static_cast<const uint8_t*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch +
                        static_cast<ptrdiff_t>(x0) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    // The tiles whose every pixel inside the output was copied.
    const auto covered = [&](int t, int lo, int hi, int size) {
        // With width 100 and tile 32, tile 3 is complete once the copy reaches 100, not 128; a
        // copy starting at x 10 leaves tile 0's mark and depth as they were.
        return t * tile_ >= lo && std::min((t + 1) * tile_, size) <= hi;
    };
    for (int ty = y0 / tile_; ty <= (y1 - 1) / tile_; ++ty) {
        if (!covered(ty, y0, y1, h_)) continue;
        for (int tx = x0 / tile_; tx <= (x1 - 1) / tile_; ++tx) {
            if (!covered(tx, x0, x1, w_)) continue;
            const size_t at = static_cast<size_t>(ty) * static_cast<size_t>(cols_) + static_cast<size_t>(tx);
            // Storing a marked tile again must not count it twice.
            if (!tiles_[at]) ++held_;
            tiles_[at] = 1;
            depth_[at] = depth;
        }
    }
}

// Does not look at the marks, so ask holds first: unmarked tiles may give back zeros or old
// pixels.
void StillLayer::restore(SDL_Surface* to, const SDL_Rect& r) const {
    if (!pixels_ || !to || to->w != w_ || to->h != h_) return;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, w_), y1 = std::min(r.y + r.h, h_);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t pitch = static_cast<size_t>(w_) * 4;
    for (int y = y0; y < y1; ++y)
        std::memcpy(static_cast<uint8_t*>(to->pixels) + static_cast<ptrdiff_t>(y) * to->pitch +
                        static_cast<ptrdiff_t>(x0) * 4,
                    pixels_ + static_cast<size_t>(y) * pitch + static_cast<size_t>(x0) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
}

}  // namespace eng
