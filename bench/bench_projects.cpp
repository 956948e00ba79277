// Projects and the clipboard history at size.
// Usage: bench_projects projects FOLDER | clipboard
// projects: imports FOLDER as a project (the worker's walk), shows it in the panel's tree view,
// saves, loads, removes invalid files (a check of every file on disk) and sorts every folder;
// prints files, import_ms, fill_ms, save_ms, load_ms, invalid_ms, sort_ms, bytes.
// clipboard: 1,000 entries (every hundredth 1 MB, the others 100 B to 10 KB) saved to and loaded
// from "ClipItems.dat"; prints entries, megabytes, save_ms, load_ms.
#include "app/panels/project_tree_view.h"
#include "core/clipboard/clip_items_file.h"
#include "core/projects/project_file.h"
#include "core/projects/project_tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns the milliseconds since the timer's last start or restart and restarts it, so
// back-to-back calls time back-to-back phases: calls at 120 ms and then 300 ms return 120 and 180.
qint64 Ms(QElapsedTimer& timer)
{
    const qint64 ms = timer.elapsed();
    timer.restart();
    return ms;
}

int Projects(const QString& folder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.tpf"));
    QElapsedTimer timer;
    timer.start();
    TProjectTree tree;
    tree.Reset(QStringLiteral("bench.tpf"));
    // The import phase covers the folder walk, the pruning of unfit paths and attaching the result
    // under the root, all measured by the first Ms call.
    std::unique_ptr<TProjectNode> imported = ImportFolder(folder);
    RemoveUnfitPaths(imported.get(), nullptr);
    tree.AttachChildren(nullptr, std::move(imported));
    const qint64 importMs = Ms(timer);
    TProjectTreeView view;
    view.Fill(tree);
    const qint64 fillMs = Ms(timer);
    QString error;
    if (!WriteProjectFile(file, tree.ToRecords(), &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 saveMs = Ms(timer);
    TProjectTree loaded;
    // The reloaded tree, not the imported one, is what the later phases work on and what the
    // printed counts describe.
    loaded.FromRecords(ReadProjectFile(file).Records);
    const qint64 loadMs = Ms(timer);
    // The predicate asks the disk about each path, so this phase's time grows with the number of
    // files.
    const int removed = loaded.RemoveInvalid([](const QString& path) { return QFileInfo::exists(path); });
    const qint64 invalidMs = Ms(timer);
    // An explicit stack walks the tree depth first; only folder children are pushed, so each
    // folder is sorted exactly once, and deep trees need no recursion.
    std::vector<TProjectNode*> folders{loaded.Root()};
    while (!folders.empty()) {
        TProjectNode* node = folders.back();
        folders.pop_back();
        TProjectTree::SortChildren(node);
        for (const auto& child : node->Children)
            if (child->Folder)
                folders.push_back(child.get());
    }
    const qint64 sortMs = Ms(timer);
    int files = 0;
    // Files are counted from the flattened records, skipping folder records.
    for (const TProjectRecord& record : loaded.ToRecords())
        files += record.Folder ? 0 : 1;
    std::printf("files=%d nodes=%d import_ms=%lld fill_ms=%lld save_ms=%lld load_ms=%lld invalid_ms=%lld sort_ms=%lld bytes=%lld removed=%d\n",
                files, loaded.NodeCount(), importMs, fillMs, saveMs, loadMs, invalidMs, sortMs,
                QFileInfo(file).size(), removed);
    return 0;
}

int Clipboard()
{
    // A fixed seed makes the entry sizes the same on every run, so timings compare across runs.
    QRandomGenerator random(1000);
    TClipHistory history(1000);
    qint64 bytes = 0;
    for (int i = 0; i < 1000; ++i) {
        // Ten entries (i = 0, 100, …, 900) are 1 MiB; the rest are 100 to 10,339 characters, since
        // bounded(10 * 1024) yields 0 to 10,239.
        const int size = i % 100 == 0 ? 1024 * 1024 : 100 + random.bounded(10 * 1024);
        QString text;
        text.reserve(size);
        // The line is repeated past the target and then cut, so each entry has exactly size
        // characters.
        while (text.size() < size)
            text += QStringLiteral("entry %1 line of copied text, a little longer than most\r\n").arg(i);
        text.truncate(size);
        bytes += size;
        history.AddText(text, false, false, false, false);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ClipItems.dat"));
    QElapsedTimer timer;
    timer.start();
    if (!WriteClipItemsFile(file, history.Entries(), nullptr))
        return 1;
    const qint64 saveMs = Ms(timer);
    TClipHistory loaded(1000);
    // The load uses a fresh history with the same capacity; the exit code is 0 only if all 1,000
    // entries come back.
    LoadClipItems(file, loaded);
    const qint64 loadMs = Ms(timer);
    std::printf("entries=%d megabytes=%.1f save_ms=%lld load_ms=%lld\n", loaded.Count(), double(bytes) / (1024 * 1024), saveMs, loadMs);
    return loaded.Count() == 1000 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Any other first argument, or "projects" without a folder, prints the usage and returns 2.
    if (args.size() >= 3 && args[1] == QLatin1String("projects"))
        return Projects(args[2]);
    if (args.size() >= 2 && args[1] == QLatin1String("clipboard"))
        return Clipboard();
    std::fprintf(stderr, "usage: bench_projects projects FOLDER | clipboard\n");
    return 2;
}
