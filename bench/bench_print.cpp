// Printing speed: a long plain-text document printed to PDF as the print command does it (the
// "Print" defaults: 8 pt fixed-pitch font, line numbers, word wrap, header and footer).
//   bench_print FILE OUT.pdf [BYTES]   prints the first BYTES of FILE (default 10 MB, cut at a line end)
// Prints key=value figures; the time covers copying, laying out and writing the pages, not loading.
#include "app/editor/editor_accessibility.h"
#include "app/editor/editor_control.h"
#include "app/editor/editor_formatted_source.h"
#include "app/printing/plus_memo_printer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_print FILE OUT.pdf [BYTES]\n");
        return 2;
    }
    const qint64 bytes = argc > 3 ? QByteArray(argv[3]).toLongLong() : 10 * 1024 * 1024;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QByteArray text = file.read(bytes);
    if (const qsizetype end = text.lastIndexOf('\n'); end > 0 && text.size() == bytes)
        text.truncate(end + 1);

    InstallEditorAccessibility();
    TEditorControl editor;
    editor.LoadUtf8(text);
    TEditorFormattedSource source(&editor, nullptr);

    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[2]));

    TPlusMemoPrinter pm;
    pm.SetMemoToPrint(&source);
    TPrintLayoutOptions layout;
    layout.MarginLeft = layout.MarginRight = layout.MarginTop = layout.MarginBottom = 0.75f;
    layout.ParagraphNumbers = true;
    pm.SetLayout(layout);
    pm.Header = QString::fromLocal8Bit(argv[1]);
    pm.Footer = QStringLiteral("{p}");
    pm.FooterAlign = taCenter;

    QElapsedTimer timer;
    timer.start();
    const TPrintResult result = pm.Print(printer);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!result.Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.Error));
        return 1;
    }
    std::printf("bytes=%lld lines=%d pages=%d seconds=%.2f pages_per_second=%.1f\n", static_cast<long long>(text.size()),
                editor.ParagraphCount(), result.PagesPrinted, seconds, result.PagesPrinted / seconds);
    return 0;
}
