#pragma once
// Numbers read from JSON files (layouts, particle files): a value that is not a number, is not
// finite or lies beyond the range of the type asked for is refused instead of converted (such a
// conversion is undefined behaviour in C++).
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace eng::json_numbers {

inline bool toDouble(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

inline bool toFloat(const nlohmann::json& v, float& out) {
    double d = 0;
    if (!toDouble(v, d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

// Whole numbers as they are; a number with a fraction is cut towards zero.
inline bool toInt(const nlohmann::json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    double d = 0;
    if (!toDouble(v, d) || d <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0 ||
        d >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return false;
    out = static_cast<int>(d);
    return true;
}

}  // namespace eng::json_numbers
