#include "db/repository/short_code.h"

#include <gtest/gtest.h>

#include <QSet>

namespace tolvane {
namespace {

TEST(ShortCodeTest, DrawsFromUpperCaseLettersAndDigits)
{
    EXPECT_EQ(random_short_code().size(), 6);
    EXPECT_EQ(random_short_code(0), QString());
    QSet<QChar> seen;
    for (int i = 0; i < 400; ++i) {
        for (const QChar ch : random_short_code(9)) {
            ASSERT_TRUE((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')) << int(ch.unicode());
            seen.insert(ch);
        }
    }
    // 3,600 draws miss one of 36 characters with a chance below 1e-40.
    EXPECT_EQ(seen.size(), 36);
}

}  // namespace
}  // namespace tolvane
