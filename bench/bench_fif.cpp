// Find (or replace) in every file of a folder tree with the find-in-files engine, as the window
// runs it: a walker thread, one worker per core, results taken in list order. Prints the number
// of hit lines (or replacements), the files and the seconds on one line of key=value pairs.
// Usage: bench_fif [--re] [--threads N] FIND DIR
//        bench_fif [--re] [--threads N] --replace FIND REPLACE DIR
#include "app/platform/safe_file.h"
#include "app/platform/whole_file_read.h"
#include "core/search/files_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TFileSearchOptions options;
    options.MatchCase = true;
    options.Greedy = true;
    bool replace = false;
    int threads = 0;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        if (std::strcmp(argv[arg], "--re") == 0)
            options.RegEx = true;
        else if (std::strcmp(argv[arg], "--replace") == 0)
            replace = true;
        else if (std::strcmp(argv[arg], "--threads") == 0 && arg + 1 < argc)
            threads = std::atoi(argv[++arg]);
    }
    if (argc - arg != (replace ? 3 : 2)) {
        std::fprintf(stderr, "usage: bench_fif [--re] [--threads N] [--replace] FIND [REPLACE] DIR\n");
        return 2;
    }
    const QString find = QString::fromUtf8(argv[arg]);
    const QString replaceWith = replace ? QString::fromUtf8(argv[arg + 1]) : QString();
    TVMFindFile finder;
    finder.Directory = QString::fromLocal8Bit(argv[argc - 1]);
    finder.Recurse = true;
    finder.HiddenFiles = true;
    QElapsedTimer timer;
    timer.start();
    TFilesSearch search(find, options, replace, replaceWith);
    if (search.Error().IsError()) {
        std::fprintf(stderr, "bench_fif: %s\n", qPrintable(search.Error().Message));
        return 1;
    }
    search.SetFolders(finder);
    search.SetThreadCount(threads);
    search.SetReader(ReadWholeFile);
    if (replace)
        search.SetWriter([](const QString& path, QByteArrayView bytes, QString* error) {
            return WriteFileSafely(path, bytes, error);
        });
    search.Start();
    long long hits = 0;
    int files = 0;
    int failed = 0;
    auto take = [&] {
        for (const TFileSearchResult& r : search.TakeResults()) {
            hits += qint64(r.Hits.size());
            files += r.Hits.empty() ? 0 : 1;
            failed += r.Unreadable || (replace && !r.Error.isEmpty()) ? 1 : 0;
        }
    };
    // As the window does: take what is ready every few milliseconds.
    while (!search.Finished()) {
        take();
        QThread::msleep(5);
    }
    search.Wait();
    take();
    std::printf("hits=%lld files_with_hits=%d files=%d failed=%d seconds=%.4f\n", hits, files,
                search.FilesProcessed(), failed, timer.nsecsElapsed() / 1e9);
    return 0;
}
