/*
 * TVector is indexed from 1 to NrOfElem and throws std::out_of_range outside that range; it starts
 * zeroed, a Resize keeps the old values and zero-fills the new ones, and Clear zeroes the values
 * without changing the size.
 */
#include "platform/core/Vector.h"

#include <gtest/gtest.h>

TEST(Vector, OneBasedWithCheckedBounds) {
    platform::TVector<double> v(3);
    EXPECT_EQ(v.NrOfElem(), 3u);
    v[1] = 1.5;
    v[3] = 3.5;
    EXPECT_DOUBLE_EQ(v[1], 1.5);
    EXPECT_DOUBLE_EQ(v[2], 0.0);
    EXPECT_THROW(v[0], std::out_of_range);
    EXPECT_THROW(v[4], std::out_of_range);
    v.Resize(5);
    EXPECT_DOUBLE_EQ(v[3], 3.5);
    EXPECT_DOUBLE_EQ(v[5], 0.0);
    v.Clear();
    EXPECT_DOUBLE_EQ(v[1], 0.0);
    EXPECT_EQ(v.NrOfElem(), 5u);
}
