// Compares two UTF-8 text files line by line as the compare window does: reads both, splits
// them into lines, hashes the lines and aligns them with the diff engine. Prints the time all
// of that took and the counts of the result on one line of key=value pairs.
// By default the lines are hashed straight from the file's UTF-8 bytes (the hash of each line's
// UTF-16 form, without building it); with --utf16 each file is first decoded into one QString,
// as a caller holding the texts as Qt strings would.
// Usage: bench_diff [--utf16] FILE1 FILE2
#include "core/compare/diff.h"
#include "core/compare/line_hasher.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

// A file's bytes and its lines, hashed while they are split off. The hasher refers to the
// bytes of ASCII lines, so the file stays mapped until the end.
struct TSide
{
    QFile File;
    QString Text; // with --utf16
    TDiffLines Lines;
};

bool Load(const char* path, bool utf16, TLineHasher& hasher, TSide& side)
{
    side.File.setFileName(QString::fromLocal8Bit(path));
    if (!side.File.open(QIODevice::ReadOnly))
        return false;
    const qsizetype size = side.File.size();
    const char* text = "";
    if (size > 0) {
        text = reinterpret_cast<const char*>(side.File.map(0, size));
        if (!text)
            return false;
    }
    qsizetype lines = 1;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(text + size - p)))); ++p)
        ++lines;
    side.Lines.Hashes.reserve(lines);
    side.Lines.Keys.reserve(lines);
    // A final line break ends the last line; it does not start another.
    if (utf16) {
        side.Text = QString::fromUtf8(text, size);
        const QStringView all(side.Text);
        for (qsizetype start = 0; start < all.size();) {
            qsizetype end = all.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = all.size();
            hasher.Append(side.Lines, all.mid(start, end - start));
            start = end + 1;
        }
        return true;
    }
    for (const char* p = text; p < text + size;) {
        const char* end = static_cast<const char*>(std::memchr(p, '\n', size_t(text + size - p)));
        if (!end)
            end = text + size;
        hasher.Append(side.Lines, QUtf8StringView(p, end - p));
        p = end + 1;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool utf16 = argc == 4 && std::strcmp(argv[1], "--utf16") == 0;
    if (argc != 3 && !utf16) {
        std::fprintf(stderr, "usage: bench_diff [--utf16] FILE1 FILE2\n");
        return 2;
    }
    const char* file1 = argv[argc - 2];
    const char* file2 = argv[argc - 1];
    QElapsedTimer timer;
    timer.start();
    TLineHasher hasher({});
    TSide side1, side2;
    if (!Load(file1, utf16, hasher, side1) || !Load(file2, utf16, hasher, side2)) {
        std::fprintf(stderr, "bench_diff: cannot read the files\n");
        return 2;
    }
    const qint64 loadNs = timer.nsecsElapsed();
    TDiff diff;
    if (!diff.Execute(side1.Lines, side2.Lines)) {
        std::fprintf(stderr, "bench_diff: the comparison failed\n");
        return 1;
    }
    const qint64 totalNs = timer.nsecsElapsed();
    const TDiffStats& s = diff.DiffStats();
    std::printf("seconds=%.4f load_s=%.4f diff_s=%.4f lines1=%lld lines2=%lld rows=%d matches=%d adds=%d "
                "deletes=%d modifies=%d edits=%lld minimal=%s\n",
                totalNs / 1e9, loadNs / 1e9, (totalNs - loadNs) / 1e9, static_cast<long long>(side1.Lines.Keys.size()),
                static_cast<long long>(side2.Lines.Keys.size()), diff.Count(), s.matches, s.adds, s.deletes, s.modifies,
                static_cast<long long>(s.adds) + s.deletes + 2LL * s.modifies, diff.Minimal() ? "yes" : "no");
    return 0;
}
