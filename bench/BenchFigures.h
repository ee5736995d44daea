// The figures every benchmark prints of its rounds: the least, the middle and the most.
#pragma once

#include <algorithm>
#include <vector>

struct TFigures {
    double Min, Median, Max;
};

inline TFigures Figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}
