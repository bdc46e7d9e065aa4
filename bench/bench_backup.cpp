// The checks and archives around backups, each beside its floor:
// - the check before a database restore on the bench shop, beside the sqlite3
//   shell's "PRAGMA integrity_check" of the same file;
// - a full-backup export of 2,000 photos (~400 MB), beside plain libzip
//   writing the same files deflated;
// - a full-backup restore of that archive, with the growth of peak memory it
//   causes (printed after the table).

#include "db/backup.h"
#include "db/connection.h"
#include "db/full_backup.h"
#include "db/init_db.h"
#include "ledger_shop.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

using namespace tolvane;

namespace {

// Runs the backup operations on inputs that main prepares once and keeps in Env: the shop, a
// folder of photos, a small database and a temporary work folder. The benchmark functions reach
// them through the global env, which must be set first. The export benchmark leaves its archive in
// the work folder, and measure_restore reads it after the table is printed. The restore runs a
// single time outside the benchmark library, because its memory peak is read from the Linux
// process status around one call.
constexpr int PHOTOS = 2000;
// A multiple of 8, as the fill loop writes whole 64-bit words into an uninitialized buffer:
// 204,800 bytes take exactly 25,600 words and leave none unset.
constexpr int PHOTO_BYTES = 200 * 1024;

struct Env {
    QString schema;
    bench::Shop shop;
    QString sqlite3_shell;
    QString photos;
    QString small_db;
    QString work;
};
Env *env = nullptr;

// JPEG data hardly deflates; random bytes behave alike. Cached in the build
// folder like the shop.
QString ensure_photos(const QString &cache_dir)
{
    QDir root(QDir(cache_dir).filePath(QStringLiteral("full_backup_photos")));
    const QString done = root.filePath(QStringLiteral(".complete"));
    // The marker is written after the last photo, so its presence means the set is whole. A run
    // that was broken off leaves none, and the folder is cleared and filled anew.
    if (QFileInfo::exists(done))
        return root.path();
    root.removeRecursively();
    // The fixed seed gives the same photos on every build, so archives and timings stay
    // comparable.
    std::mt19937_64 rng(26);
    QByteArray data(PHOTO_BYTES, Qt::Uninitialized);
    for (int i = 0; i < PHOTOS; ++i) {
        // Ten photos to a folder: number 1234 goes to work_orders/123/1234.jpg, which makes 200
        // folders in all.
        const QString file = root.filePath(QStringLiteral("work_orders/%1/%2.jpg").arg(i / 10).arg(i));
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Refilled for each photo, so no two files have the same content.
        for (qsizetype k = 0; k + 8 <= data.size(); k += 8) {
            const quint64 v = rng();
            std::memcpy(data.data() + k, &v, 8);
        }
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            throw std::runtime_error("cannot write the bench photos");
    }
    QFile(done).open(QIODevice::WriteOnly);
    return root.path();
}

void BM_restore_check(benchmark::State &state)
{
    // With a progress display listening, as the backup tab checks.
    double shown = 0;
    // Holds a reference to shown, which is declared outside the loop and so outlives every
    // candidate that reports to it.
    const ProgressReport progress = [&shown](double fraction) {
        shown = fraction;
    };
    for (auto _ : state) {
        // The candidate is destroyed at the end of each iteration, so its clean-up is part of the
        // measured time.
        BackupCandidate candidate(env->shop.path, env->schema, BackupCandidate::Source::Copy, progress);
        if (!candidate.is_valid())
            state.SkipWithError(candidate.reason().toStdString().c_str());
    }
}

// What the check is measured against: the shell's own check of the file.
void BM_restore_check_floor(benchmark::State &state)
{
    for (auto _ : state) {
        if (!env->sqlite3_shell.isEmpty()) {
            QProcess shell;
            shell.start(env->sqlite3_shell, {env->shop.path, QStringLiteral("PRAGMA integrity_check")});
            // -1 waits without a limit; the default of 30 seconds could cut off the check of a
            // large file. Starting the process counts towards the floor.
            shell.waitForFinished(-1);
            if (shell.readAllStandardOutput().trimmed() != "ok")
                state.SkipWithError("integrity_check did not answer ok");
        } else {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(env->shop.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }
}

QString export_path()
{
    return QDir(env->work).filePath(QStringLiteral("full.zip"));
}

void BM_create_full_backup(benchmark::State &state)
{
    const FullBackupSettings settings = {{QStringLiteral("shop_profile"), QStringLiteral("{}")}};
    for (auto _ : state)
        create_full_backup(export_path(), env->small_db, env->photos, settings);
}

// Plain libzip: the same photos, deflated, in the order a walk finds them,
// and a snapshot of the same database.
void BM_create_full_backup_floor(benchmark::State &state)
{
    // The file list is gathered before the loop, so the floor's time does not include walking the
    // folders.
    QStringList files;
    for (const QString &folder : QDir(env->photos + "/work_orders").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &name : QDir(env->photos + "/work_orders/" + folder).entryList(QDir::Files))
            files << QStringLiteral("work_orders/%1/%2").arg(folder, name);
    const QString plain = QDir(env->work).filePath(QStringLiteral("plain.zip"));
    for (auto _ : state) {
        const QString snapshot = QDir(env->work).filePath(QStringLiteral("snapshot.db"));
        backup_database(env->small_db, snapshot);
        int error = 0;
        // ZIP_TRUNCATE empties the archive of the previous iteration; without it the entries would
        // be added to the existing file.
        zip_t *zip = zip_open(QFile::encodeName(plain).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        const auto add = [&](const QString &path, const QString &name) {
            // This only notes the path, with 0 and -1 standing for the whole file. libzip reads
            // and deflates the contents in zip_close, so the snapshot and the photos must stay in
            // place until then, and most of the time is spent there.
            zip_source_t *source = zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1);
            const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        };
        add(snapshot, QStringLiteral("inventory.db"));
        for (const QString &file : files)
            add(env->photos + '/' + file, "attachments/" + file);
        if (zip_close(zip) != 0)
            state.SkipWithError("plain libzip failed");
    }
}

// The field is passed with its colon. From a line such as "VmRSS:   51200 kB" the name is cut off,
// the rest trimmed and the part before the space read, giving 51200. Returns -1 when the file or
// the field is absent.
qint64 status_kib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Peak memory a restore adds: the high-water mark is reset first (Linux).
void measure_restore()
{
    // A benchmark filter on the command line can leave out the export, and then there is no
    // archive yet.
    if (!QFileInfo::exists(export_path()))
        create_full_backup(export_path(), env->small_db, env->photos, {});
    const QString live_path = QDir(env->work).filePath(QStringLiteral("live/inventory.db"));
    initialize_database(live_path, env->schema);
    auto live = get_connection(live_path);
    const QString restored = QDir(env->work).filePath(QStringLiteral("live/attachments"));

    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs sets the peak back to the current resident size. Otherwise VmHWM
    // would still show the highest point of the benchmarks before.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // QFile buffers the write, so the kernel sees it at the latest on closing. This has to come
    // before the first reading.
    clear.close();
    const qint64 before = status_kib("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    restore_full_backup(export_path(), *live, restored, env->schema);
    const qint64 elapsed = timer.elapsed();
    // Read straight after the restore, before other work can raise the peak.
    const qint64 peak = status_kib("VmHWM:");
    std::printf("\nrestore_full_backup of %d photos (%.0f MB): %lld ms; peak RSS %lld MiB -> %lld MiB, +%lld MiB\n",
        PHOTOS, double(PHOTOS) * PHOTO_BYTES / 1e6, qint64(elapsed), before / 1024, peak / 1024,
        (peak - before) / 1024);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        // The X's are replaced to give a unique name. The folder and all archives in it are
        // removed when work leaves the try block, also after an exception.
        QTemporaryDir work(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("full_backup_work-XXXXXX")));
        Env e;
        // The build copies the script beside the program's folder.
        e.schema = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/schema.sql"));
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), e.schema);
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.sqlite3_shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        e.photos = ensure_photos(QCoreApplication::applicationDirPath());
        e.work = work.path();
        e.small_db = work.filePath(QStringLiteral("small/inventory.db"));
        initialize_database(e.small_db, e.schema);
        std::printf("shop: %s, %.0f MB\n", qPrintable(e.shop.path), double(QFileInfo(e.shop.path).size()) / 1e6);
        env = &e;

        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("BackupCandidate check (bench shop)", BM_restore_check)->Unit(ms);
        benchmark::RegisterBenchmark("BackupCandidate check (bench shop) [floor]", BM_restore_check_floor)->Unit(ms);
        benchmark::RegisterBenchmark("create_full_backup (2000 photos)", BM_create_full_backup)->Unit(ms);
        benchmark::RegisterBenchmark("create_full_backup (2000 photos) [floor]", BM_create_full_backup_floor)->Unit(ms);
        // The suffix must match the end of the floor names registered above, or the pairs are not
        // found.
        bench::RatioReporter reporter(" [floor]");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        // Comes after the benchmarks to reuse the exported archive, and before env is cleared,
        // since it takes its paths from there.
        measure_restore();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_backup: %s\n", error.what());
        return 1;
    }
    return 0;
}
