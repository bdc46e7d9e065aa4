#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Entry {
    QString context;
    QString source;
    bool finished = false;
    QString translation;
};

QList<Entry> read_entries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"context") {
            context.clear();
        } else if (xml.name() == u"name" && context.isEmpty()) {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            entry = Entry {context, {}, false, {}};
        } else if (xml.name() == u"source") {
            entry.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const auto type = xml.attributes().value(QStringLiteral("type"));
            entry.finished = type != u"unfinished" && type != u"obsolete" && type != u"vanished";
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            entries.append(entry);
        }
    }
    return entries;
}

QSet<QString> keys_of(const QList<Entry> &entries)
{
    QSet<QString> keys;
    for (const Entry &entry : entries)
        keys.insert(entry.context + QStringLiteral(" | ") + entry.source);
    return keys;
}

// The English file must hold exactly the texts the code looks up: a text that a
// helper hides from lupdate, or a new text nobody translated, fails here. With
// the include path lupdate resolves Q_DECLARE_TR_FUNCTIONS contexts as the
// program does; without it a text may land under the helper's struct name.
TEST(Translations, EnglishFileMatchesTheTextsInTheCode)
{
    const QString committed = QStringLiteral(TOLVANE_SOURCE_DIR "/translations/tolvane_en.ts");
    const QList<Entry> before = read_entries(committed);
    ASSERT_FALSE(before.isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scratch = dir.filePath(QStringLiteral("tolvane_en.ts"));
    ASSERT_TRUE(QFile::copy(committed, scratch));

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TOLVANE_LUPDATE),
        {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
            QStringLiteral("none"), QStringLiteral("-I"), QStringLiteral(TOLVANE_SOURCE_DIR),
            QStringLiteral(TOLVANE_SOURCE_DIR), QStringLiteral("-ts"), scratch});
    ASSERT_TRUE(lupdate.waitForFinished(120000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    const QList<Entry> after = read_entries(scratch);
    const QSet<QString> in_file = keys_of(before);
    const QSet<QString> in_code = keys_of(after);
    for (const QString &key : in_code - in_file)
        ADD_FAILURE() << "text missing from tolvane_en.ts: " << key.toStdString();
    for (const QString &key : in_file - in_code)
        ADD_FAILURE() << "text no longer in the code: " << key.toStdString();
    for (const Entry &entry : after) {
        if (!entry.finished)
            ADD_FAILURE() << "no English for: " << entry.context.toStdString() << " | " << entry.source.toStdString();
    }
}

// English is set in ASCII punctuation and spacing: full-width forms, and the
// curly quotes a CJK font draws full width, open gaps such as "item’ s".
TEST(Translations, EnglishTextsCarryNoFullWidthPunctuation)
{
    // Language names are written as their speakers write them.
    const QStringList native_names {QStringLiteral("中文（繁體）")};
    struct Range {
        char32_t first;
        char32_t last;
        const char *what;
    };
    const Range ranges[] = {
        {0x3000, 0x303F, "CJK punctuation or ideographic space"},
        {0xFF01, 0xFF60, "full-width form"},
        {0xFFE0, 0xFFEE, "full-width sign"},
        {0x2018, 0x201F, "curly quote"},
    };
    const QList<Entry> entries = read_entries(QStringLiteral(TOLVANE_SOURCE_DIR "/translations/tolvane_en.ts"));
    ASSERT_FALSE(entries.isEmpty());
    for (const Entry &entry : entries) {
        QString text = entry.translation;
        for (const QString &name : native_names)
            text.remove(name);
        for (const char32_t c : text.toUcs4()) {
            for (const Range &range : ranges) {
                if (c >= range.first && c <= range.last)
                    ADD_FAILURE() << range.what << " in " << entry.context.toStdString() << " | "
                                  << entry.source.toStdString() << " -> " << entry.translation.toStdString();
            }
        }
    }
}

}  // namespace
