#pragma once
// The pixels a retained renderer keeps of the still quads at the bottom of its frame (the table
// under moving cards), for the parts of the output it draws again. They are kept tile by tile, as
// a by-product of drawing those tiles (store), only where something moved: memory is taken from
// the system as tiles are first stored and given back whole by release(), so a window at rest
// holds none of it.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;

namespace eng {

class StillLayer {
public:
    StillLayer() = default;
    ~StillLayer();
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // For an output of w x h pixels of 4 bytes, in square tiles of `tile` pixels; holds nothing
    // afterwards. False when the memory cannot be had (the layer then holds nothing and stores
    // nothing).
    bool resize(int w, int h, int tile);
    int width() const { return w_; }
    int height() const { return h_; }
    // Holds nothing any more; the memory stays taken, to be written again.
    void forget();
    // Holds nothing any more and gives the memory back to the system.
    void release();
    // Whether every tile that `r` touches is held.
    bool holds(const SDL_Rect& r) const;
    // Copies r's pixels (inside the output) from `from` (of the output's size) and holds the
    // tiles r covers wholly or up to the output's edge, as the first `depth` quads of the frame
    // drew them. r is to be tile-aligned.
    void store(const SDL_Surface* from, const SDL_Rect& r, size_t depth = 0);
    // Tile (tx, ty): how many quads its held pixels show (-1: not held); drop() holds it no more.
    long depthAt(int tx, int ty) const {
        const size_t t = static_cast<size_t>(ty) * static_cast<size_t>(cols_) + static_cast<size_t>(tx);
        return tiles_[t] ? static_cast<long>(depth_[t]) : -1;
    }
    void drop(int tx, int ty);
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    // Copies r's pixels held into `to`.
    void restore(SDL_Surface* to, const SDL_Rect& r) const;
    size_t heldTiles() const { return held_; }

private:
    void unmap();
    uint8_t* pixels_ = nullptr;  // w_ x h_ pixels, rows of w_ * 4 bytes
    size_t bytes_ = 0;
    int w_ = 0, h_ = 0, tile_ = 1, cols_ = 0, rows_ = 0;
    std::vector<unsigned char> tiles_;  // 1: held
    std::vector<size_t> depth_;         // of each tile held
    size_t held_ = 0;
};

}  // namespace eng
