#pragma once
// What the game can hold: the one place the bounds of the player's counted values are named.
//
// Every value from outside (a cloud copy, the store read at start) is checked against these
// before it reaches the profile, and every sum of gold or counts saturates at them, so no
// arithmetic on them can overflow an int. The maxima leave a wide margin below INT_MAX (a gift or
// a purchase on top of a maximum still fits in 64 bits before it is cut back) and are far above
// what play can earn.
#include <algorithm>
#include <cstdint>

namespace bounds {

inline constexpr int kMaxGold = 999'999'999;
inline constexpr int kMaxGoldenClubs = 999'999;
inline constexpr int kMaxUndos = 999'999;
// The ceiling of the passed-course count whatever the course table says (a table that could not
// be read has no courses to count); the course table's own count is the usual bound.
inline constexpr int kMaxCourses = 1000;
inline constexpr int kMaxStarsPerCourse = 3;

// `value` within [lo, hi].
inline int clamp(int64_t value, int lo, int hi) {
    return static_cast<int>(std::clamp<int64_t>(value, lo, hi));
}
// current + delta, kept within [0, max]: never overflows, whatever the two.
inline int saturatingAdd(int current, int64_t delta, int max) {
    return clamp(int64_t{current} + std::clamp<int64_t>(delta, -int64_t{1} << 40, int64_t{1} << 40), 0, max);
}

}  // namespace bounds
