// The side panels at scale. "browser FOLDER": the file browser opens a folder of many files;
// prints the time to the first rows and to the whole listing, and the longest time the event
// loop went without running (the window's longest freeze). "workspace N": N open documents in
// the open-documents panel, re-sorted by each mode; prints the time of each re-sort.
#include "bench_window.h"

#include "app/documents/frm_editor.h"
#include "app/host/dock_host.h"
#include "app/panels/file_browser_feature.h"
#include "app/panels/file_browser_model.h"
#include "app/panels/frm_file_browser.h"
#include "app/panels/frm_workspace.h"
#include "app/panels/panels_feature.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

int Browser(TFrmMain& main, const QString& folder)
{
    TFrmFileBrowser* browser = TFileBrowserFeature::Of(&main)->Browser();
    TFileBrowserModel* model = browser->Model();
    main.Docks()->ShowPanel(dpFileBrowser, false);
    QApplication::processEvents();
    // A tick every millisecond: the longest gap between ticks is the longest freeze.
    QElapsedTimer clock;
    qint64 lastTick = 0, maxStall = 0, firstRows = -1;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        maxStall = std::max(maxStall, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    browser->SetBrowserRoot(folder);
    // Setting the root itself is part of the freeze.
    maxStall = std::max(maxStall, clock.elapsed());
    lastTick = clock.elapsed();
    while (!(model->IsListed(QModelIndex()) && !model->Busy())) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (firstRows < 0 && model->rowCount() > 0)
            firstRows = clock.elapsed();
        if (clock.elapsed() > 120000)
            return 1;
    }
    const qint64 all = clock.elapsed();
    std::printf("first_rows_ms=%lld all_rows_ms=%lld rows=%d max_stall_ms=%lld\n", static_cast<long long>(firstRows),
                static_cast<long long>(all), model->rowCount(), static_cast<long long>(maxStall));
    return 0;
}

int Workspace(TFrmMain& main, int count)
{
    TFrmWorkspace* workspace = TPanelsFeature::Of(&main)->Workspace();
    main.Docks()->ShowPanel(dpWorkspace, false);
    const char* kinds[] = {"cpp", "h", "txt", "py", "md", "json", "xml", "sh"};
    for (int i = 0; i < count; ++i) {
        TFrmEditor* frame = main.CreateFrame(true);
        frame->SetDocument(QStringLiteral("/srv/project%1/module%2/file%3.%4")
                               .arg(i % 17).arg(i % 5).arg((i * 7919) % count).arg(QLatin1String(kinds[i % 8])));
    }
    QApplication::processEvents();
    workspace->RefreshTree();
    std::printf("documents=%d", int(workspace->Model()->Rows().size()));
    for (int mode : {1, 2, 3, 0}) {
        QElapsedTimer t;
        t.start();
        workspace->SetSortIndex(mode);
        std::printf(" mode%d_ms=%.2f", mode, t.nsecsElapsed() / 1e6);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_panels browser FOLDER | workspace COUNT\n");
        return 2;
    }
    QTemporaryDir data;
    auto main = StartBenchWindow(BenchStartupContext(data.path()));
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const int rc = mode == QLatin1String("browser") ? Browser(*main, QString::fromLocal8Bit(argv[2]))
                                                    : Workspace(*main, QString::fromLocal8Bit(argv[2]).toInt());
    main->CloseAllDocuments(nullptr, false);
    return rc;
}
