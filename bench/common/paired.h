#pragma once
// Paired timing of two sides of a comparison in one process: after a warm-up
// round of each, every round runs both sides, alternating which goes first so
// that neither always inherits the other's heap and caches, and the ratio is
// taken per round. On a shared machine a slow moment then slows both sides of
// the same round, and the median of the per-round ratios is what is left.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace vedaris::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Per-round figures of both sides, and the ratios ours / anchor.
struct Paired {
    std::vector<double> ours, anchor, ratio;
    double medianOurs() const { return median(ours); }
    double medianAnchor() const { return median(anchor); }
    double medianRatio() const { return median(ratio); }
    double minRatio() const { return ratio.empty() ? 0 : *std::min_element(ratio.begin(), ratio.end()); }
    double maxRatio() const { return ratio.empty() ? 0 : *std::max_element(ratio.begin(), ratio.end()); }
    void add(double o, double a)
    {
        ours.push_back(o);
        anchor.push_back(a);
        ratio.push_back(a > 0 ? o / a : 0);
    }
};

/// Runs one warm-up round of each side, then \a rounds rounds alternating
/// the order. Each side returns the figure it measured (seconds, or any
/// other quantity where smaller is better).
inline Paired runPaired(int rounds, const std::function<double()> &ours, const std::function<double()> &anchor)
{
    ours();
    anchor();
    Paired p;
    for (int r = 0; r < rounds; ++r) {
        double o, a;
        if (r % 2 == 0) {
            o = ours();
            a = anchor();
        } else {
            a = anchor();
            o = ours();
        }
        p.add(o, a);
    }
    return p;
}

/// "median (min..max)" of the per-round ratios.
inline void printRatio(const char *label, const Paired &p)
{
    std::printf("%s ratio %.3f (%.3f..%.3f, %zu rounds)\n", label, p.medianRatio(), p.minRatio(), p.maxRatio(),
                p.ratio.size());
}

} // namespace vedaris::bench
