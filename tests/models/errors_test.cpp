/*
 * Throws a ValidationError, catches it as Error and compares message() and the UTF-8 bytes of
 * what().
 */
#include "models/errors.h"

#include <gtest/gtest.h>

using namespace tolvane;

TEST(Errors, CarryTheUserMessageAsUtf8)
{
    try {
        throw ValidationError(QStringLiteral("數量必須大於 0"));
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("數量必須大於 0"));
        EXPECT_STREQ(e.what(), "數量必須大於 0");
    }
}
