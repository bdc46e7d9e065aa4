/*
 * Covers the remembered values offered for a form field, kept as a separate list per field with
 * the latest use first. Tests feed values through remember, then check the lists, the row count
 * and the commit count, since repeats and blanks must not add rows.
 */
#include "db/repository/field_option_repository.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

using FieldOptionRepositoryTest = RepoTest;

TEST_F(FieldOptionRepositoryTest, RemembersTrimmedNewestFirst)
{
    FieldOptionRepository &repo = repos().field_option;
    repo.remember(FIELD_UNIT, QStringLiteral("  個\t"));
    repo.remember(FIELD_UNIT, QStringLiteral("盒"));
    // Trims to the value already stored, so it moves back ahead of the second one instead of
    // becoming a duplicate.
    repo.remember(FIELD_UNIT, QStringLiteral("\x1d個\x1e"));  // scanner separators count as blanks
    repo.remember(FIELD_LOCATION, QStringLiteral("A-01"));

    EXPECT_EQ(repo.list_values(FIELD_UNIT), (QList<QString> {QStringLiteral("個"), QStringLiteral("盒")}));
    EXPECT_EQ(repo.most_recent(FIELD_UNIT), QStringLiteral("個"));
    EXPECT_EQ(repo.list_values(FIELD_LOCATION), QList<QString> {QStringLiteral("A-01")});
    EXPECT_FALSE(repo.most_recent(FIELD_OPERATOR).has_value());
    EXPECT_TRUE(repo.list_values(FIELD_OPERATOR).isEmpty());

    repo.remember(FIELD_UNIT, QStringLiteral("盒"));
    EXPECT_EQ(repo.list_values(FIELD_UNIT), (QList<QString> {QStringLiteral("盒"), QStringLiteral("個")}));
    // Five calls leave three rows: two units and one location.
    EXPECT_EQ(rows("field_options"), 3);
}

TEST_F(FieldOptionRepositoryTest, BlankValueIsIgnoredWithoutCommitting)
{
    // Covers a null string, plain spaces, and a full-width space mixed with a control separator
    // and a newline.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\u3000\x1f\n")})
        repos().field_option.remember(FIELD_OPERATOR, blank);
    EXPECT_EQ(commits(), 0);
    EXPECT_EQ(rows("field_options"), 0);
}

TEST_F(FieldOptionRepositoryTest, DeleteMatchesTheExactValue)
{
    FieldOptionRepository &repo = repos().field_option;
    repo.remember(FIELD_UNIT, QStringLiteral("個"));
    repo.remember(FIELD_LOCATION, QStringLiteral("個"));
    // Unlike remember, delete does not trim, so the leading space matches nothing and the call
    // passes quietly.
    repo.delete_(FIELD_UNIT, QStringLiteral(" 個"));
    EXPECT_EQ(repo.list_values(FIELD_UNIT).size(), 1);
    repo.delete_(FIELD_UNIT, QStringLiteral("個"));
    EXPECT_TRUE(repo.list_values(FIELD_UNIT).isEmpty());
    // The same text under another field stays, because deletion matches field and value together.
    EXPECT_EQ(repo.list_values(FIELD_LOCATION).size(), 1);
}

}  // namespace
}  // namespace tolvane::test
