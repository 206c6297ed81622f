#include "framework/core/pagearray.h"

#include <gtest/gtest.h>

#include <cstdint>

// Rows written before an array is made ready for more keep what they hold,
// the last of them sharing a page with the first rows to come.
TEST(PageArray, ReservingToFillKeepsTheRowsWrittenBefore) {
    fw::PageArray<uint32_t> rows;
    for (uint32_t i = 0; i < 1000; ++i)
        rows.append(i * 7 + 1);
    rows.reserveToFill(200000);
    ASSERT_GE(rows.capacity(), 200000);
    ASSERT_EQ(rows.size(), 1000);
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(rows[i], i * 7 + 1) << "row " << i;
    for (uint32_t i = 1000; i < 200000; ++i)
        rows.append(i * 7 + 1);
    EXPECT_EQ(rows[199999], 199999u * 7 + 1);
    EXPECT_EQ(rows[999], 999u * 7 + 1);
}
