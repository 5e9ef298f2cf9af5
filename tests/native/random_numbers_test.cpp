// The random generator behind KORVA_random: its numbers are part of every recording that uses
// chance, so they are pinned here; and every range, however wide or reversed, is met exactly.
#include <gtest/gtest.h>

#include <limits.h>

#include "korva/time/random_numbers.h"

TEST(RandomNumbers, ASeedDrawsTheSameNumbersInEveryBuildForever) {
    // Written down once from this generator; a change here breaks every recorded replay.
    uint64_t state = seeded_state(2026);
    const int32_t expected[] = {471, 689, 1000, 706, 157, 468, 550, 392};
    for (int32_t value : expected) EXPECT_EQ(value, random_in_range(&state, 1, 1000));
}

TEST(RandomNumbers, EveryRangeIsMetInEitherOrder) {
    struct Case {
        int32_t low, high;
    };
    const Case cases[] = {{5, 5}, {-3, 3}, {3, -3}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN + 1},
                          {INT_MAX - 1, INT_MAX}, {0, 1}};
    for (const Case& c : cases) {
        uint64_t state = seeded_state(7);
        int32_t low = c.low < c.high ? c.low : c.high, high = c.low < c.high ? c.high : c.low;
        bool saw_low = false, saw_high = false;
        for (int32_t i = 0; i < 2000; ++i) {
            int32_t v = random_in_range(&state, c.low, c.high);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            saw_low |= v == low;
            saw_high |= v == high;
        }
        // The narrow ranges reach both ends; the full 32-bit range cannot be expected to.
        if (static_cast<int64_t>(high) - low < 100) {
            EXPECT_TRUE(saw_low) << c.low << ".." << c.high;
            EXPECT_TRUE(saw_high) << c.low << ".." << c.high;
        }
    }
}

TEST(RandomNumbers, SmallRangesAreEven) {
    // 60,000 draws of a die: each face within 5% of 10,000 (about 5 standard deviations).
    uint64_t state = seeded_state(99);
    int32_t counts[6] = {};
    for (int32_t i = 0; i < 60000; ++i) ++counts[random_in_range(&state, 1, 6) - 1];
    for (int32_t face = 0; face < 6; ++face) {
        EXPECT_GT(counts[face], 9500) << "face " << face + 1;
        EXPECT_LT(counts[face], 10500) << "face " << face + 1;
    }
    // Neighbouring seeds start unrelated sequences.
    uint64_t a = seeded_state(1), b = seeded_state(2);
    int32_t same = 0;
    for (int32_t i = 0; i < 100; ++i) same += random_in_range(&a, 1, 100) == random_in_range(&b, 1, 100);
    EXPECT_LT(same, 10);
}
