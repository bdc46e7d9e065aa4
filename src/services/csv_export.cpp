#include "services/csv_export.h"

#include "models/errors.h"

#include <QDir>
#include <QSaveFile>

namespace tolvane {

namespace {

bool needs_quotes(const QString &field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

void append_record(QByteArray &out, const QStringList &fields)
{
    bool first = true;
    for (const QString &field : fields) {
        if (!first)
            out += ',';
        first = false;
        if (needs_quotes(field)) {
            QString quoted = field;
            quoted.replace(u'"', QStringLiteral("\"\""));
            out += '"';
            out += quoted.toUtf8();
            out += '"';
        } else {
            out += field.toUtf8();
        }
    }
    out += "\r\n";
}

RuntimeError write_error(const QString &path, const QSaveFile &file)
{
    return RuntimeError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace

QByteArray csv_bytes(const QStringList &headers, const QList<QStringList> &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    append_record(out, headers);
    for (const QStringList &row : rows)
        append_record(out, row);
    return out;
}

int export_to_csv(const QString &path, const QStringList &headers, const QList<QStringList> &rows)
{
    const QByteArray bytes = csv_bytes(headers, rows);
    // QSaveFile writes beside the target and renames only after everything
    // was written, so a full disk or a refused folder never costs the user
    // the file exported earlier.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw write_error(path, file);
    // Flush before commit: Qt 6.4 commits even when only the final flush
    // failed, which would put a truncated file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const RuntimeError error = write_error(path, file);
        file.cancelWriting();
        throw error;
    }
    if (!file.commit())
        throw write_error(path, file);
    return static_cast<int>(rows.size());
}

}  // namespace tolvane
