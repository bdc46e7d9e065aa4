/*
 * Reads barcodes back out of images by running the external zbarimg program. One function saves an
 * in-memory image to a temporary PNG and decodes that; the other takes files already on disk and
 * runs them in batches. Neither reports errors: a failed run looks like an image without symbols.
 */
#pragma once

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace tolvane::test {

// Every symbol zbarimg finds in the image, as "TYPE:data" lines; empty when
// it finds none.
inline QStringList zbar_decode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    if (!image.save(file))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), file});
    if (!zbar.waitForFinished(30000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// zbar_decode's answer for each image file, several zbarimg runs at a time.
inline QList<QStringList> zbar_decode_files(const QStringList &files, int at_once = 6)
{
    // Sized up front, so a run that times out leaves an empty list in its place.
    QList<QStringList> found(files.size());
    for (qsizetype first = 0; first < files.size(); first += at_once) {
        std::vector<std::unique_ptr<QProcess>> running;
        // With 14 files and at_once 6 the batches cover 0-5, 6-11 and 12-13. at_once must be at
        // least 1, or first would not advance.
        for (qsizetype i = first; i < std::min(files.size(), first + at_once); ++i) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), files[i]});
        }
        for (size_t k = 0; k < running.size(); ++k) {
            if (running[k]->waitForFinished(30000)) {
                // Position k in the batch maps back to first + k, keeping answers in input order.
                found[first + static_cast<qsizetype>(k)] = QString::fromUtf8(running[k]->readAllStandardOutput())
                                                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            }
        }
    }
    return found;
}

}  // namespace tolvane::test
