#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tolvane::test {

// Standard output of a poppler tool, empty when it fails or hangs.
inline QString run_tool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdf_page_count(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(run_tool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// "Page size: W x H pts" of the first page.
inline QString pdf_page_size(const QString &pdf)
{
    const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+) pts"));
    const auto match = size.match(run_tool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Object ids of the images drawn, one entry per placement (pdfimages -list).
inline QStringList pdf_image_objects(const QString &pdf)
{
    QStringList objects;
    const QStringList lines = run_tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].simplified().split(' ');
        if (columns.size() > 10)
            objects << columns[10];
    }
    return objects;
}

// Top-left corners in points of the images placed on one page, in drawing
// order, read from the page's SVG form (pdftocairo -svg).
inline QList<QPointF> pdf_image_corners(const QString &pdf, int page)
{
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("page.svg"));
    const QString number = QString::number(page);
    run_tool(QStringLiteral("pdftocairo"),
        {QStringLiteral("-svg"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, svg});
    QFile file(svg);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression use(QStringLiteral(
        "<use xlink:href=\"#image\\d+\" transform=\"matrix\\([^,]+,[^,]+,[^,]+,[^,]+,([^,]+),([^)]+)\\)"));
    QList<QPointF> corners;
    for (auto it = use.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        corners << QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return corners;
}

// One page rendered at `dpi`.
inline QImage pdf_page_image(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    run_tool(QStringLiteral("pdftocairo"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
            QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

}  // namespace tolvane::test
