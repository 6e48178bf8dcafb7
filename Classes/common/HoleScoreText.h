#pragma once
// The hole score as it counts and as the player reads it: a hole counts at most kMaxHoleScore
// over par however many cards are left, and the text says so when the cap applies ("+5 (max)").
#include <string>

namespace HoleScoreText {

constexpr int kMaxHoleScore = 5;

// Cards left minus par, at most kMaxHoleScore.
constexpr int counted(int remaining, int par) {
    const int d = remaining - par;
    return d > kMaxHoleScore ? kMaxHoleScore : d;
}
constexpr bool capped(int remaining, int par) {
    return remaining - par > kMaxHoleScore;
}
// "E", "-3", "+4", or "+5 (max)" when the cap applies.
std::string text(int remaining, int par);

}  // namespace HoleScoreText
