// Replace All over a UTF-8 text file: reads the file, replaces every hit (plain text, or with --re
// an expression whose replacement may use "$0"-"$9") and writes the new text. By default the
// bytes are matched in place (ReplaceAllInUtf8, the whole-buffer path); with --utf16 the file is
// first decoded into one QString and replaced there (ReplaceAllInText, the path of a document held
// as Qt strings), then encoded again. Prints the time all of that took and the number of
// replacements on one line of key=value pairs.
// Usage: bench_search [--re] [--utf16] FIND REPLACE INFILE OUTFILE
#include "core/search/doc_searcher.h"
#include "core/search/utf8_replace.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int arg = 1;
    bool utf16 = false;
    TSearchOptions options;
    options.MatchCase = true;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--re") == 0) {
            options.RegEx = true;
            options.Greedy = true;
        } else if (std::strcmp(argv[arg], "--utf16") == 0) {
            utf16 = true;
        }
    }
    if (argc - arg != 4) {
        std::fprintf(stderr, "usage: bench_search [--re] [--utf16] FIND REPLACE INFILE OUTFILE\n");
        return 2;
    }
    const QString find = QString::fromUtf8(argv[arg]);
    const QString replace = QString::fromUtf8(argv[arg + 1]);
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    QFile in(QString::fromLocal8Bit(argv[arg + 2]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_search: cannot read %s\n", argv[arg + 2]);
        return 1;
    }
    const qsizetype size = in.size();
    const char* bytes = size > 0 ? reinterpret_cast<const char*>(in.map(0, size)) : "";
    if (!bytes) {
        std::fprintf(stderr, "bench_search: cannot map %s\n", argv[arg + 2]);
        return 1;
    }
    QString text;
    if (utf16)
        text = QString::fromUtf8(bytes, size);
    const double readSeconds = step.nsecsElapsed() / 1e9;
    step.restart();
    QByteArray result;
    TReplaceResult r;
    if (utf16)
        r = ReplaceAllInText(text, find, replace, options, u"\n");
    else
        r = ReplaceAllInUtf8(QByteArrayView(bytes, size), result, find, replace, options, u"\n");
    if (r.Error.IsError()) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(r.Error.Message));
        return 1;
    }
    const double replaceSeconds = step.nsecsElapsed() / 1e9;
    step.restart();
    if (utf16)
        result = text.toUtf8();
    else if (r.Count == 0)
        result = QByteArray(bytes, size);
    QFile out(QString::fromLocal8Bit(argv[arg + 3]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(result) != result.size()) {
        std::fprintf(stderr, "bench_search: cannot write %s\n", argv[arg + 3]);
        return 1;
    }
    out.close();
    const double writeSeconds = step.nsecsElapsed() / 1e9;
    std::printf("seconds=%.4f replacements=%d read_s=%.4f replace_s=%.4f write_s=%.4f path=%s\n",
                total.nsecsElapsed() / 1e9, r.Count, readSeconds, replaceSeconds, writeSeconds,
                utf16 ? "utf16" : "utf8");
    return 0;
}
