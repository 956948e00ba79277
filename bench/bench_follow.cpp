// Following a growing log file: the editor's automatic reload in log mode against "tail -f".
// Usage: bench_follow quillory|tail LINES_PER_SECOND SECONDS
// A writer thread appends batches of numbered lines every 10 ms; each batch's lag is the time
// from its write to the moment its last line shows (in the document, or on tail's output).
// Prints lag_median_ms, lag_p95_ms, batches_seen, batches_written and cpu_percent (of one core,
// the follower's own: the editor process without the writer, or tail).
#include "bench_window.h"
#include "app/documents/documents_service.h"
#include "app/documents/file_change_feature.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The writer's period: for 2000 lines per second and 5 seconds it writes 500 batches of 20 lines;
// at 50 lines per second 50 × 10 / 1000 is 0, raised to one line per batch.
constexpr int BatchMs = 10;

// One clock for the writer thread and the main thread, so their timestamps can be subtracted; main
// starts it before the writer or any follower reads it.
QElapsedTimer& Clock()
{
    static QElapsedTimer clock;
    return clock;
}

// Written batches: when each one's last line reached the file.
struct TWriter {
    // Lock guards WrittenNs, appended by the writer thread and read by Seen on the main thread;
    // Done is atomic because the poll timer reads it without the lock.
    std::mutex Lock;
    std::vector<qint64> WrittenNs;
    std::atomic<bool> Done{false};
    std::thread Thread;

    void Start(const QString& path, int linesPerSecond, int seconds)
    {
        // The thread captures this, so the TWriter must outlive it; main joins it before Report.
        // If the file cannot be opened the thread returns at once.
        Thread = std::thread([this, path, linesPerSecond, seconds] {
            QFile file(path);
            if (!file.open(QIODevice::Append))
                return;
            const int perBatch = std::max(1, linesPerSecond * BatchMs / 1000);
            const int batches = seconds * 1000 / BatchMs;
            const qint64 start = Clock().nsecsElapsed();
            for (int b = 0; b < batches; ++b) {
                QByteArray chunk;
                for (int i = 0; i < perBatch; ++i)
                    chunk += "batch " + QByteArray::number(b) + " line " + QByteArray::number(i)
                             + " the quick brown fox jumps over the lazy dog\n";
                file.write(chunk);
                // The batch is flushed to the file before its time is recorded, so a lag never
                // starts before the data is there.
                file.flush();
                {
                    std::lock_guard<std::mutex> guard(Lock);
                    WrittenNs.push_back(Clock().nsecsElapsed());
                }
                // Deadlines count from the start, not from the previous batch: batch b should end
                // at start plus (b + 1) × 10 ms, so a slow write shortens the next sleep instead
                // of shifting all later batches.
                const qint64 next = start + qint64(b + 1) * BatchMs * 1000000;
                const qint64 wait = next - Clock().nsecsElapsed();
                if (wait > 0)
                    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
            }
            Done = true;
        });
    }
};

// The batch number of the last whole line of a text, -1 when there is none.
int LastBatch(QByteArrayView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] != '\n')
        --end;
    if (end == 0)
        return -1;
    qsizetype start = end - 1;
    while (start > 0 && text[start - 1] != '\n')
        --start;
    const QByteArrayView line = text.sliced(start, end - 1 - start);
    if (!line.startsWith("batch "))
        return -1;
    // The number sits between the six characters of "batch " and the next space.
    const qsizetype space = line.indexOf(' ', 6);
    return line.sliced(6, space - 6).toInt();
}

// User and system time are added; RUSAGE_THREAD counts only the calling thread, and
// RUSAGE_CHILDREN only children that have ended and been waited for.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lag of every batch first seen at `now`, up to `batch`.
void Seen(TWriter& writer, int batch, std::vector<double>& lags)
{
    const qint64 now = Clock().nsecsElapsed();
    std::lock_guard<std::mutex> guard(writer.Lock);
    // lags holds one entry per batch in order, so its size is the first batch not yet seen; seeing
    // batch 12 with 10 lags adds lags for 10, 11 and 12, all measured at the same moment, and
    // never past the batches already recorded.
    for (int b = int(lags.size()); b <= batch && b < int(writer.WrittenNs.size()); ++b)
        lags.push_back(double(now - writer.WrittenNs[size_t(b)]) / 1e6);
}

void Report(std::vector<double> lags, size_t written, double cpu, double wall)
{
    std::vector<double> sorted = lags;
    std::sort(sorted.begin(), sorted.end());
    // at(q) takes index q × (n − 1) of the sorted copy: 500 lags give index 474 for 0.95;
    // cpu_percent is cpu over wall, so 0.5 s in 5 s prints 10.
    const auto at = [&sorted](double q) { return sorted.empty() ? 0.0 : sorted[size_t(q * double(sorted.size() - 1))]; };
    std::printf("lag_median_ms=%.1f lag_p95_ms=%.1f batches_seen=%zu batches_written=%zu cpu_percent=%.0f\n", at(0.5),
                at(0.95), lags.size(), written, wall > 0 ? cpu * 100 / wall : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_follow quillory|tail LINES_PER_SECOND SECONDS\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is not a number, which the max raises to 1.
    const int linesPerSecond = std::max(1, atoi(argv[2]));
    const int seconds = std::max(1, atoi(argv[3]));
    Clock().start();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("follow.log"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // The file starts with one line, which LastBatch rejects, so followers open a non-empty
        // file and only batches produce lags.
        f.write("start\n");
    }
    TWriter writer;
    std::vector<double> lags;
    QEventLoop loop;
    QTimer poll;
    // The 2 ms interval is for tail; the editor branch sets 50 ms before starting the timer.
    poll.setInterval(2);
    double cpu = 0;
    qint64 wallStart = 0;

    if (mode == QLatin1String("tail")) {
        QProcess tail;
        QByteArray pending;
        QObject::connect(&tail, &QProcess::readyReadStandardOutput, [&] {
            // Output can end mid-line, so everything up to the last newline is dropped after
            // reading the last batch and the partial line waits for the next read.
            pending += tail.readAllStandardOutput();
            const int batch = LastBatch(pending);
            const qsizetype cut = pending.lastIndexOf('\n');
            if (cut >= 0)
                pending.remove(0, cut + 1);
            if (batch >= 0)
                Seen(writer, batch, lags);
        });
        // -n 0 prints none of the existing lines and -f keeps printing what is appended.
        tail.start(QStringLiteral("tail"), {QStringLiteral("-n"), QStringLiteral("0"), QStringLiteral("-f"), path});
        tail.waitForStarted();
        QThread::msleep(200);
        wallStart = Clock().nsecsElapsed();
        writer.Start(path, linesPerSecond, seconds);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The loop ends once the writer is done and every written batch has a lag, or at the
            // latest five seconds past the planned run time.
            if (writer.Done && (lags.size() >= writer.WrittenNs.size() || Clock().nsecsElapsed() - wallStart > qint64(seconds + 5) * 1000000000))
                loop.quit();
        });
        poll.start();
        loop.exec();
        const double wall = double(Clock().nsecsElapsed() - wallStart) / 1e9;
        // tail is killed and waited for before reading RUSAGE_CHILDREN, which counts only children
        // already waited for.
        tail.kill();
        tail.waitForFinished();
        cpu = CpuSeconds(RUSAGE_CHILDREN);
        writer.Thread.join();
        Report(lags, writer.WrittenNs.size(), cpu, wall);
        return 0;
    }

    // Every task dialog is answered at once with a default result, so no dialog blocks the run.
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
    QTemporaryDir data;
    const TStartupContext context = BenchStartupContext(data.path());
    auto main = StartBenchWindow(context);
    if (!main->LoadFile(path, false))
        return 1;
    TFrmEditor* frame = main->CurrentFrame();
    TFileChangeFeature* follow = TFileChangeFeature::Of(main.get());
    // Automatic reload is turned on for the loaded frame before the writer starts, and the short
    // sleep and event pass follow before the CPU baseline.
    follow->SetAutoReload(frame, true, 1000, true);
    QThread::msleep(200);
    QCoreApplication::processEvents();
    // The writer's own time is not the follower's: the editor's CPU is measured per thread.
    const double cpuBefore = CpuSeconds(RUSAGE_THREAD);
    wallStart = Clock().nsecsElapsed();
    writer.Start(path, linesPerSecond, seconds);
    QObject::connect(frame->Editor(), &TEditorControl::Changed, [&] {
        // Each Changed signal takes the whole text, but LastBatch looks only at its last whole
        // line.
        const int batch = LastBatch(frame->Editor()->Utf8Text());
        if (batch >= 0)
            Seen(writer, batch, lags);
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (writer.Done && (lags.size() >= writer.WrittenNs.size() || Clock().nsecsElapsed() - wallStart > qint64(seconds + 5) * 1000000000))
            loop.quit();
    });
    poll.setInterval(50);
    poll.start();
    loop.exec();
    const double wall = double(Clock().nsecsElapsed() - wallStart) / 1e9;
    cpu = CpuSeconds(RUSAGE_THREAD) - cpuBefore;
    writer.Thread.join();
    Report(lags, writer.WrittenNs.size(), cpu, wall);
    // Reload is switched off and the document marked unmodified before the window is destroyed on
    // return.
    follow->SetAutoReload(frame, false);
    frame->Editor()->SetModified(false);
    return 0;
}
