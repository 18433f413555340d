/*
 * Checks that SampleTimeIndex::firstAtOrAfter, queried with the same list it was built from,
 * matches std::lower_bound for sizes 0 to 20000 and for probes at, just beside and between stored
 * times, and for NaN and infinite probes.
 */
#include "model/effects/SampleTimeIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace tavix {
namespace {

size_t lowerBound(const std::vector<double>& times, double t) {
    // Reference answer: the first index whose time is not less than t, or times.size(); a NaN
    // probe gives 0, since no time compares less than NaN.
    return static_cast<size_t>(std::lower_bound(times.begin(), times.end(), t) - times.begin());
}

TEST(SampleTimeIndexTest, AnswersExactlyAsLowerBound) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 1000u, 20000u}) {
        // Irregular gaps, runs of equal times and a long pause.
        std::vector<double> times;
        double t = 0.25;
        for (size_t i = 0; i < size; ++i) {
            double r = unit(rng);
            // Steps of 0 (draws below 0.2), 1/120 s or 30 s keep the times non-decreasing, with
            // ties and long gaps.
            t += r < 0.2 ? 0 : r < 0.95 ? 1.0 / 120 : 30;
            times.push_back(t);
        }
        SampleTimeIndex index(times);
        std::vector<double> probes = {-1,
                                      0.25,
                                      t,
                                      t + 1,
                                      std::nan(""),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
        for (double time : times) {
            probes.push_back(time);
            probes.push_back(std::nextafter(time, -1e9));
            probes.push_back(std::nextafter(time, 1e9));
        }
        for (int i = 0; i < 5000; ++i) probes.push_back(unit(rng) * (t + 2) - 1);
        for (double probe : probes)
            ASSERT_EQ(index.firstAtOrAfter(times, probe), lowerBound(times, probe)) << size << " " << probe;
    }
}

}  // namespace
}  // namespace tavix
