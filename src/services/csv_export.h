#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolvane {

// The one CSV form of every table export: UTF-8 with a byte-order mark (so
// spreadsheet programs read Chinese text), comma-separated, CR LF after every
// record, the header record first. A field is quoted only when it holds a
// comma, a double quote, CR or LF; inner quotes are doubled. A null or empty
// text is an empty field.
QByteArray csv_bytes(const QStringList &headers, const QList<QStringList> &rows);

// Writes the CSV file at `path`, creating it or replacing it whole, and
// returns the number of data records written (the header not counted).
// The file is replaced atomically: when writing fails the earlier file is
// left exactly as it was. Throws RuntimeError carrying the file system's
// reason when the file cannot be written.
int export_to_csv(const QString &path, const QStringList &headers, const QList<QStringList> &rows);

}  // namespace tolvane
