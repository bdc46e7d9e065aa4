/*
 * Throws through guard and guard_log and checks where a failure ends up: in the record that
 * test::LogCapture collects and in the message that a StatusTarget passes on. The failing calls
 * come from one table, failure_cases(), so both forms meet the same exceptions. Where records are
 * counted, the capture is built before the guarded call, because logging happens during that call
 * and is read afterwards through the static records().
 */
#include "ui/kit/guard.h"

#include "models/errors.h"
#include "support/log_capture.h"

#include <QLabel>
#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace tolvane {
namespace {

Q_LOGGING_CATEGORY(lcGuardProbe, "test.guard_probe")

struct Reported {
    QString message;
    bool ok;
};

// `shown` is the exact text for the user, while `logged` is matched as a substring. A null
// `logged`, as in the 未知錯誤 rows, is contained in any message, so there the log text is checked by
// its prefix alone.
struct FailureCase {
    const char *what;
    std::function<void()> fail;
    QString shown;
    QString logged;  // a part of the log record besides `what`
};

std::vector<FailureCase> failure_cases()
{
    // The rows run from the program's own error types down to `throw 42`, which has no what() to
    // read and so needs the generic text.
    return {
        {"validation error", [] { throw ValidationError(QStringLiteral("數量必須大於 0")); },
            QStringLiteral("數量必須大於 0"), QStringLiteral("數量必須大於 0")},
        {"runtime error", [] { throw RuntimeError(QStringLiteral("沒有倉庫")); }, QStringLiteral("沒有倉庫"),
            QStringLiteral("沒有倉庫")},
        {"standard exception", [] { throw std::runtime_error("disk I/O error"); }, QStringLiteral("disk I/O error"),
            QStringLiteral("disk I/O error")},
        {"not an exception", [] { throw 42; }, QStringLiteral("未知錯誤"), QString()},
        {"exception without text", [] { throw std::runtime_error(""); }, QStringLiteral("未知錯誤"), QString()},
    };
}

TEST(Guard, LogsOnceUnderTheCallersCategoryAndReportsTheUserMessageOnce)
{
    for (const FailureCase &c : failure_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<Reported> reports;
        const StatusTarget status([&](const QString &message, bool ok) { reports.push_back({message, ok}); });
        // A new capture for each case: the count of one below would fail if the previous case's
        // record were still there.
        test::LogCapture capture(test::LogCapture::Levels::WarningsAndWorse);

        const bool ran = guard(lcGuardProbe(), QStringLiteral("儲存失敗"), status, c.fail);

        EXPECT_FALSE(ran);
        // Has to stop the test, as reports[0] would be out of range after an empty result.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, c.shown);
        EXPECT_FALSE(reports[0].ok);
        const auto &records = test::LogCapture::records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, QtCriticalMsg);
        EXPECT_EQ(records[0].category, "test.guard_probe");
        // The context text leads the log record but is absent from the reported message, which
        // equals c.shown exactly.
        EXPECT_TRUE(records[0].message.startsWith(QStringLiteral("儲存失敗"))) << records[0].message.toStdString();
        EXPECT_TRUE(records[0].message.contains(c.logged));
    }
}

TEST(Guard, LogOnlyFormLogsAndReportsNothing)
{
    for (const FailureCase &c : failure_cases()) {
        SCOPED_TRACE(c.what);
        test::LogCapture capture(test::LogCapture::Levels::WarningsAndWorse);
        EXPECT_FALSE(guard_log(lcGuardProbe(), QStringLiteral("自動備份失敗"), c.fail));
        ASSERT_EQ(test::LogCapture::records().size(), 1u);
        EXPECT_EQ(test::LogCapture::records()[0].category, "test.guard_probe");
    }
}

TEST(Guard, PassesQuietlyWhenNothingThrows)
{
    std::vector<Reported> reports;
    const StatusTarget status([&](const QString &message, bool ok) { reports.push_back({message, ok}); });
    test::LogCapture capture(test::LogCapture::Levels::WarningsAndWorse);
    int runs = 0;
    EXPECT_TRUE(guard(lcGuardProbe(), QStringLiteral("x"), status, [&] { ++runs; }));
    EXPECT_TRUE(guard_log(lcGuardProbe(), QStringLiteral("x"), [&] { ++runs; }));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(test::LogCapture::records().empty());
}

TEST(Guard, StatusLabelShowsTheFailureInline)
{
    QLabel label;
    // A plain QLabel pointer serves as the status target; the failure sets its text and the role
    // property that the stylesheet colours by.
    guard(
        lcGuardProbe(), QStringLiteral("儲存失敗"), &label, [] { throw ValidationError(QStringLiteral("名稱必填")); });
    EXPECT_EQ(label.text(), QStringLiteral("名稱必填"));
    EXPECT_EQ(label.property("role").toString(), QStringLiteral("danger"));
}

TEST(Guard, AFailingStatusReportIsLoggedAndStaysInside)
{
    const StatusTarget status([](const QString &, bool) { throw std::runtime_error("label gone"); });
    test::LogCapture capture(test::LogCapture::Levels::WarningsAndWorse);
    EXPECT_NO_THROW(
        guard(lcGuardProbe(), QStringLiteral("儲存失敗"), status, [] { throw std::runtime_error("boom"); }));
    // One record for "boom" and one for "label gone": a failing report must not hide the error
    // that led to it.
    EXPECT_EQ(test::LogCapture::records().size(), 2u);
}

}  // namespace
}  // namespace tolvane
