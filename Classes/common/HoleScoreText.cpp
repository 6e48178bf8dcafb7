/*
 * Turns a hole's counted score into signed text, adding the plus sign that std::to_string leaves
 * out.
 */
#include "common/HoleScoreText.h"

namespace HoleScoreText {

std::string text(int remaining, int par) {
    const int d = counted(remaining, par);
    if (d == 0) return "E";
    std::string s = d > 0 ? "+" + std::to_string(d) : std::to_string(d);
    if (capped(remaining, par)) s += " (max)";
    return s;
}

}  // namespace HoleScoreText
