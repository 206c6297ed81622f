/*
 * Checks the functions that cut a name or insert into it by a count of letters, above all for
 * counts outside the name. Such counts are clamped to the range from 0 to the length of the name.
 */
#include "naming/nameedits.h"

#include <gtest/gtest.h>

#include <limits>

using namespace naming;

namespace {

// Negating the minimum or adding to the maximum would overflow in 32 bits.
constexpr int64_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int64_t Max32 = std::numeric_limits<int32_t>::max();

TEST(NameEdits, CutsStayInsideTheName) {
    // One count serves both directions: 2 leaves "cdef" when cut from the left and "abcd" from the
    // right. A negative count cuts nothing.
    const struct {
        const char* name;
        int64_t count;
        const char* left;
        const char* right;
    } cases[] = {
        {"abcdef", 0, "abcdef", "abcdef"},
        {"abcdef", 2, "cdef", "abcd"},
        {"abcdef", 5, "f", "a"},
        {"abcdef", 6, "", ""},
        {"abcdef", 7, "", ""},
        {"abcdef", -3, "abcdef", "abcdef"},
        {"abcdef", Min32, "abcdef", "abcdef"},
        {"abcdef", Max32, "", ""},
        {"", 1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncatedLeft(c.name, c.count), c.left) << c.name << " " << c.count;
        EXPECT_EQ(truncatedRight(c.name, c.count), c.right) << c.name << " " << c.count;
    }
}

TEST(NameEdits, InsertionStaysInsideTheName) {
    // The position is the number of letters that stay before the inserted text, so 3 gives
    // "abc#def", and 10 acts like 6.
    const struct {
        const char* name;
        int64_t position;
        const char* expected;
    } cases[] = {
        {"abcdef", 0, "#abcdef"},     {"abcdef", 3, "abc#def"},
        {"abcdef", 6, "abcdef#"},     {"abcdef", 10, "abcdef#"},
        {"abcdef", -4, "#abcdef"},    {"abcdef", Min32, "#abcdef"},
        {"abcdef", Max32, "abcdef#"}, {"", 2, "#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insertedAfter(c.name, c.position, "#"), c.expected)
            << c.name << " " << c.position;
}

} // namespace
