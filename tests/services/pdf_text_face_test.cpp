#include "services/pdf_text_face.h"

#include "config.h"

#include <QFile>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

QByteArray installed_font()
{
    QFile file(config::resolve_font_path(QString(config::LABEL_FONT_PATH)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PdfTextFace, IdeographsKeepTheirOutlinesAndRadicalsLoseTheirAlias)
{
    const QByteArray file = installed_font();
    const QString family(config::CJK_FALLBACK_FAMILY);
    QFont wanted(family);
    wanted.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont original = QRawFont::fromFont(wanted);
    if (file.isEmpty() || original.familyName() != family)
        GTEST_SKIP() << "no Noto CJK font installed";
    const QByteArray face = pdf_text_face(file, family, QStringLiteral("Copy Face"));
    ASSERT_FALSE(face.isEmpty());
    const QRawFont copy(face, original.pixelSize());
    ASSERT_TRUE(copy.isValid());
    EXPECT_EQ(copy.familyName(), QStringLiteral("Copy Face"));

    // Ideographs, letters, digits and full-width punctuation: the same glyph
    // with the same outline as the installed face.
    const QString kept = QStringLiteral("一人大小工戶日手方水用自行車客王明 PRT-00012 M1.2 × 1mm：「」、。");
    const QList<quint32> want = original.glyphIndexesForString(kept);
    EXPECT_EQ(copy.glyphIndexesForString(kept), want);
    for (quint32 glyph : want) {
        EXPECT_EQ(copy.pathForGlyph(glyph), original.pathForGlyph(glyph)) << glyph;
        EXPECT_EQ(copy.advancesForGlyphIndexes({glyph}), original.advancesForGlyphIndexes({glyph})) << glyph;
    }
    // The radicals drawn with 一, 人 and 工's outlines and the em space drawn
    // as the ideographic space are no longer in the map; other symbols below
    // the ideographs stay.
    for (char32_t radical : {U'\u2F00', U'\u2F08', U'\u2F2F', U'\u2003'}) {
        EXPECT_NE(original.glyphIndexesForString(QString::fromUcs4(&radical, 1)).value(0), 0u) << int(radical);
        EXPECT_EQ(copy.glyphIndexesForString(QString::fromUcs4(&radical, 1)).value(0), 0u) << int(radical);
    }
    const QString symbols = QStringLiteral("→①㈱\u3192\u3000 ");
    EXPECT_EQ(copy.glyphIndexesForString(symbols), original.glyphIndexesForString(symbols));
}

TEST(PdfTextFace, InputThatIsNoFontGivesNothing)
{
    const QByteArray file = installed_font();
    for (const QByteArray &junk : {QByteArray(), QByteArray("not a font"),
             QByteArray("ttcf\0\0\0\0\xff\xff\xff\xff", 12), QByteArray(12, '\0'), file.left(4096)})
        EXPECT_TRUE(pdf_text_face(junk, QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Copy")).isEmpty())
            << junk.size();
}

}  // namespace
}  // namespace tolvane::test
