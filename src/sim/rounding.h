#pragma once

#include <cmath>

namespace pomvee::sim {

// The rules know exactly two roundings; nothing else is used anywhere.

// Nearest whole number, halves toward positive infinity: 2.5 -> 3, -2.5 -> -2.
// Written without floor(x + 0.5), which misrounds 0.49999999999999994 to 1.
inline double roundHalfUp(double x) {
    const double down = std::floor(x);
    return (x - down >= 0.5) ? down + 1.0 : down;
}

inline double floorOf(double x) {
    return std::floor(x);
}

}  // namespace pomvee::sim
