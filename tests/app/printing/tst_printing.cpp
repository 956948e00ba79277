// Printing documents to PDF through the print commands, read back with pdfinfo and pdftotext,
// and the print preview's switches and margin guides.
#include "quill_app_test.h"
#include "quill_main_window.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/editor/editor_formatted_source.h"
#include "app/printing/plus_memo_printer.h"
#include "app/printing/frm_pm_print_preview.h"
#include "app/printing/printing_feature.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first. A failed open is silently ignored.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

// Only standard output is returned. After 60 s the result is a placeholder text, which PdfPages
// does not match, so it gives -1.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo reads from the file; -1 when it cannot read one.
int PdfPages(const QString& pdf)
{
    // MultilineOption lets ^ match at the start of every line of pdfinfo's output, not only the
    // first.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One page's text as pdftotext lays it out, its lines trimmed and blank lines dropped.
QStringList PdfPageLines(const QString& pdf, int page)
{
    // -f and -l, both set to page, restrict the output to that one page. "-" sends the text to
    // standard output, and -layout keeps a line number and its text on one line.
    const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                           QString::number(page), QStringLiteral("-l"),
                                                           QString::number(page), pdf, QStringLiteral("-")});
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The form feed pdftotext puts at each page end is removed, so it never stands as a line
        // of its own.
        const QString trimmed = line.trimmed().remove(QChar(0x0C));
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// Pixels of page 1 that are clearly coloured (not black, gray or white), from pdftoppm's image.
int ColouredPixels(const QString& pdf, const QString& prefix)
{
    // The page is rendered at 60 dpi, first page only. -singlefile names the image prefix.ppm with
    // no page suffix, which is the name read below.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".ppm"));
    if (image.isNull())
        return -1;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Gray, black and white have near-equal channels, so the spread between the largest
            // and smallest is small. For example, (200,40,40) has a spread of 160 and counts,
            // while (128,128,128) has 0.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                ++coloured;
        }
    }
    return coloured;
}

// "row 1" to "row count", with no trailing newline, so the document has exactly count lines.
QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("row %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// One main window serves every test function. The responders set in initTestCase answer its
// dialogs from the fields below, and init resets the options before each test.
class TTestPrinting : public QObject
{
    Q_OBJECT
private:
    // FData is the main window's data folder. FWork holds the documents and the PDFs made from
    // them.
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    // Each task dialog that would be shown is recorded here and answered with a default result.
    QList<TTaskDialogInfo> FAsked;
    // What the next print dialog answers.
    QString FOutput;
    // The range choice the print dialog responder hands back on the next print.
    TPrintingFeature::TPrintChoice FChoice;
    // Run inside the preview once it is shown. It is cleared in init.
    std::function<void(TFrmPMPrintPreview&)> FPreview;

    TPrintingFeature* Feature() const { return TPrintingFeature::Of(FMain.get()); }
    QString Work(const QString& name) const { return FWork.filePath(name); }
    TAppOptions& Options() { return FMain->AppOptionsForUpdate(); }

    // A saved document, so that its name shows in headers; the current frame afterwards.
    TFrmEditor* Open(const QString& name, const QByteArray& text)
    {
        const QString path = Work(name);
        WriteFile(path, text);
        // Returns the current frame only if loading succeeded, and null otherwise.
        return FMain->LoadFile(path, false) ? FMain->CurrentFrame() : nullptr;
    }
    // Prints the current document through "&Print..." to a PDF file; the command's outcome.
    bool PrintTo(const QString& pdf, TPrintingFeature::TPrintChoice choice = {})
    {
        FOutput = pdf;
        FChoice = choice;
        // The old PDF is removed first, so a failed print cannot pass on a file left by an earlier
        // one.
        QFile::remove(pdf);
        // false means print rather than preview. The print dialog is answered by the responder
        // from FOutput and FChoice.
        return Feature()->Print(FMain->CurrentFrame(), false);
    }
    // The lines per page pdftotext finds on the first page of a long document printed without
    // header, footer or numbers.
    int MeasuredLinesPerPage()
    {
        // With no header, footer or numbers, every printed text line is a "row N" line, so
        // counting them on page 1 gives the page's capacity.
        Options().PrintHeader.clear();
        Options().PrintFooter.clear();
        Options().PrintLineNumber = false;
        Open(QStringLiteral("long.txt"), NumberedLines(400).toUtf8());
        const QString pdf = Work(QStringLiteral("long.pdf"));
        if (!PrintTo(pdf))
            return -1;
        return int(PdfPageLines(pdf, 1).filter(QRegularExpression(QStringLiteral("^row \\d+$"))).size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test of the class.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Each dialog is recorded in FAsked and answered with a default-constructed result.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return TTaskDialogResult{};
        });
        // The dialog is replaced: output goes to FOutput as a PDF, with FChoice as the range, and
        // true stands for an accepted dialog.
        TPrintingFeature::SetPrintDialogResponder([this](QPrinter& printer, TPrintingFeature::TPrintChoice& choice) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(FOutput);
            choice = FChoice;
            return true;
        });
        TFrmPMPrintPreview::SetTestResponder([this](TFrmPMPrintPreview& preview) {
            if (FPreview)
                FPreview(preview);
        });
        // A syntax of fixed colours for .cpp files.
        WriteFile(FData.filePath(QStringLiteral("syntax/export.sdf")),
                  ReadAll(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/export/export.sdf")));
        // The main window is made from FData after the syntax fixture has been written into it.
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(FMain->AppReady());
        QVERIFY(Feature());
    }
    void cleanupTestCase()
    {
        if (FMain)
            FMain->CloseAllDocuments(nullptr, false);
        FMain.reset();
        // The responders capture this, so they are cleared before the object goes away.
        TDialogService::SetResponder(nullptr);
        TPrintingFeature::SetPrintDialogResponder(nullptr);
        TFrmPMPrintPreview::SetTestResponder(nullptr);
    }
    void init()
    {
        // Each test starts with no open documents and the same print options, since tests change
        // them freely.
        FMain->CloseAllDocuments(nullptr, false);
        FAsked.clear();
        FPreview = nullptr;
        TAppOptions& o = Options();
        o.PrintFont = QStringLiteral("DejaVu Sans Mono");
        o.PrintFontSize = 10;
        o.PrintHeader = QStringLiteral("{n}");
        o.PrintFooter = QStringLiteral("{p}");
        o.PrintLineNumber = true;
        o.PrintWrap = true;
        o.PrintColumns = 1;
        o.PrintPlain = false;
        o.bPrintTextColorBlack = false;
        o.PrintLMargin = o.PrintRMargin = o.PrintTMargin = o.PrintBMargin = 0.75;
    }

    void ExactlyOnePageOfLinesPrintsOnePage()
    {
        // Lines per page are measured rather than fixed, so the test holds for any font metrics
        // and paper size.
        const int perPage = MeasuredLinesPerPage();
        QVERIFY2(perPage > 10, qPrintable(QString::number(perPage)));
        const QString pdf = Work(QStringLiteral("pages.pdf"));

        Open(QStringLiteral("full.txt"), NumberedLines(perPage).toUtf8());
        QVERIFY(PrintTo(pdf));
        // Exactly a page's worth of lines fits on one page. One more line spills only that line
        // onto page 2.
        QCOMPARE(PdfPages(pdf), 1);

        Open(QStringLiteral("over.txt"), NumberedLines(perPage + 1).toUtf8());
        QVERIFY(PrintTo(pdf));
        QCOMPARE(PdfPages(pdf), 2);
        QCOMPARE(PdfPageLines(pdf, 2), QStringList{QStringLiteral("row %1").arg(perPage + 1)});
    }

    void EmptyDocumentPrintsOnePageWithHeaderAndFooter()
    {
        Options().PrintHeader = QStringLiteral("Head {d}");
        Options().PrintFooter = QStringLiteral("Foot {p}/{pp}");
        Open(QStringLiteral("empty.txt"), QByteArray());
        const QString pdf = Work(QStringLiteral("empty.pdf"));
        QVERIFY(PrintTo(pdf));
        // An empty document still prints one page.
        QCOMPARE(PdfPages(pdf), 1);
        // Its one empty paragraph is numbered like any other.
        QCOMPARE(PdfPageLines(pdf, 1), (QStringList{QStringLiteral("Head empty.txt"), QStringLiteral("1:"), QStringLiteral("Foot 1/1")}));
    }

    void HeaderAndFooterMacrosPerPage()
    {
        const int perPage = MeasuredLinesPerPage();
        Options().PrintHeader = QStringLiteral("{D} printed");
        Options().PrintFooter = QStringLiteral("Page {p} of {pp} {P}");
        // 2 * perPage + 3 lines: for example, with perPage at 60, that is 123 lines, which the
        // test expects to fill three pages under the header and footer.
        Open(QStringLiteral("three.txt"), NumberedLines(2 * perPage + 3).toUtf8());
        const QString pdf = Work(QStringLiteral("three.pdf"));
        QVERIFY(PrintTo(pdf));
        QCOMPARE(PdfPages(pdf), 3);
        const QStringList second = PdfPageLines(pdf, 2);
        QCOMPARE(second.first(), QStringLiteral("three.txt printed"));
        // {D} printed the file name in the header, while {P} is printed as it stands.
        QCOMPARE(second.last(), QStringLiteral("Page 2 of 3 {P}"));
        QCOMPARE(PdfPageLines(pdf, 3).last(), QStringLiteral("Page 3 of 3 {P}"));
    }

    void PageRangeFromTheDialog()
    {
        const int perPage = MeasuredLinesPerPage();
        Options().PrintFooter = QStringLiteral("Page {p} of {pp}");
        Open(QStringLiteral("range.txt"), NumberedLines(2 * perPage + 3).toUtf8());
        const QString pdf = Work(QStringLiteral("range.pdf"));
        // The range is pages 2 to 2. The footer still counts all 3 pages, because the total comes
        // from the whole document.
        QVERIFY(PrintTo(pdf, {TPrintingFeature::prPages, 2, 2}));
        QCOMPARE(PdfPages(pdf), 1);
        QCOMPARE(PdfPageLines(pdf, 1).last(), QStringLiteral("Page 2 of 3"));
    }

    void LineNumbersAndFormFeeds()
    {
        Options().PrintHeader.clear();
        Options().PrintFooter.clear();
        // The form feed at the start of the third line starts page 2, and numbering carries on at
        // 3.
        Open(QStringLiteral("feed.txt"), QByteArray("alpha\nbeta\n\fgamma\ndelta"));
        const QString pdf = Work(QStringLiteral("feed.pdf"));
        QVERIFY(PrintTo(pdf));
        QCOMPARE(PdfPages(pdf), 2);
        QCOMPARE(PdfPageLines(pdf, 1), (QStringList{QStringLiteral("1: alpha"), QStringLiteral("2: beta")}));
        QCOMPARE(PdfPageLines(pdf, 2), (QStringList{QStringLiteral("3: gamma"), QStringLiteral("4: delta")}));
    }

    void FormFeedOnTheFirstLineLeavesTheFirstPageBlank()
    {
        Options().PrintHeader.clear();
        Options().PrintFooter = QStringLiteral("{p}");
        Open(QStringLiteral("first.txt"), QByteArray("\fonly"));
        const QString pdf = Work(QStringLiteral("first.pdf"));
        QVERIFY(PrintTo(pdf));
        QCOMPARE(PdfPages(pdf), 2);
        // A form feed as the very first character leaves page 1 with only its footer. "only" is
        // still numbered 1, on page 2.
        QCOMPARE(PdfPageLines(pdf, 1), QStringList{QStringLiteral("1")});
        QCOMPARE(PdfPageLines(pdf, 2), (QStringList{QStringLiteral("1: only"), QStringLiteral("2")}));
    }

    void SelectionStartingMidLine()
    {
        Options().PrintHeader.clear();
        Options().PrintFooter.clear();
        TFrmEditor* frame = Open(QStringLiteral("sel.txt"), QByteArray("zero\nint value = 1;\ntwo\nthree"));
        QVERIFY(frame);
        // From "lue" on the second line to the end of "two".
        frame->Editor()->SetSelection(11, 12);
        const QString pdf = Work(QStringLiteral("sel.pdf"));
        QVERIFY(PrintTo(pdf, {TPrintingFeature::prSelection}));
        // Printed lines keep their document numbers, 2 and 3, not numbers counted from the
        // selection.
        QCOMPARE(PdfPageLines(pdf, 1), (QStringList{QStringLiteral("2: lue = 1;"), QStringLiteral("3: two")}));
    }

    void WrappedLinesAreNumberedOnce()
    {
        Options().PrintHeader.clear();
        Options().PrintFooter.clear();
        // Far wider than the page: wrapped at its spaces into several printed lines.
        QByteArray words;
        // 60 words, "word0 " to "word59 ", each followed by a space.
        for (int i = 0; i < 60; ++i)
            words += "word" + QByteArray::number(i) + ' ';
        Open(QStringLiteral("wrap.txt"), words + "\nlast");
        const QString pdf = Work(QStringLiteral("wrap.pdf"));
        QVERIFY(PrintTo(pdf));
        const QStringList lines = PdfPageLines(pdf, 1);
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.first().startsWith(QStringLiteral("1: word0 word1")));
        // Only two lines carry a number: the wrapped paragraph's first printed line and "last".
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\d+: "))).size(), 2);
        QCOMPARE(lines.last(), QStringLiteral("2: last"));
        // Every word arrives, none cut.
        QCOMPARE(lines.join(QLatin1Char(' ')).count(QRegularExpression(QStringLiteral("\\bword\\d+\\b"))), 60);
    }

    void SyntaxColoursOrPlainText()
    {
        const QByteArray code = "/* a comment in green */\nint main() { return 0; }\n";
        Open(QStringLiteral("colours.cpp"), code);
        const QString pdf = Work(QStringLiteral("colours.pdf"));
        QVERIFY(PrintTo(pdf));
        // The .cpp file uses the fixed-colour syntax written in initTestCase, so its comment
        // prints in colour.
        QVERIFY(ColouredPixels(pdf, Work(QStringLiteral("colours"))) > 20);

        Options().PrintPlain = true;
        QVERIFY(PrintTo(pdf));
        // A different image prefix, so the first image cannot stand in for the second.
        QCOMPARE(ColouredPixels(pdf, Work(QStringLiteral("plain"))), 0);
    }

    void UnwritablePdfIsReported()
    {
        Open(QStringLiteral("short.txt"), QByteArray("text"));
        const QString pdf = Work(QStringLiteral("no/such/folder/out.pdf"));
        QVERIFY(!PrintTo(pdf));
        // The failure shows exactly one dialog, naming the PDF file.
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked.first().MainText, QStringLiteral("The document was not printed."));
        QVERIFY2(FAsked.first().Content.contains(QStringLiteral("out.pdf")), qPrintable(FAsked.first().Content));
        // No partial PDF is left at the path.
        QVERIFY(!QFile::exists(pdf));
    }

    void StoppedRunKeepsThePagesPrinted()
    {
        TFrmEditor* frame = Open(QStringLiteral("stop.txt"), NumberedLines(400).toUtf8());
        QVERIFY(frame);
        // The printer is driven directly, with no dialog and no printing feature, so the stop can
        // be placed at a known page.
        TEditorFormattedSource source(frame->Editor(), frame->Highlighter());
        TPlusMemoPrinter printer;
        printer.SetMemoToPrint(&source);
        QPrinter device(QPrinter::HighResolution);
        // setFullPage(true) makes the page and the paper one rectangle for the printer to lay out
        // on.
        device.setFullPage(true);
        device.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = Work(QStringLiteral("stop.pdf"));
        device.setOutputFileName(pdf);
        // Stopped as the second page is about to start.
        printer.OnProgress = [&] {
            // CurrentPage counts from 0, so 1 is the second page.
            if (printer.CurrentPage() == 1)
                printer.AbortPrint();
        };
        const TPrintResult result = printer.Print(device);
        // A stopped run still counts as a success, marked as aborted, with the finished first page
        // kept in the PDF.
        QVERIFY(result.Ok);
        QVERIFY(result.Aborted);
        QCOMPARE(result.PagesPrinted, 1);
        QCOMPARE(PdfPages(pdf), 1);
        // CurrentPage reads -1 once printing has ended.
        QCOMPARE(printer.CurrentPage(), -1);
    }

    void PreviewWritesTheSwitchesBack_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("line numbers cleared") << true << false;
        QTest::newRow("line numbers ticked") << false << true;
    }
    void PreviewWritesTheSwitchesBack()
    {
        QFETCH(bool, before);
        QFETCH(bool, ticked);
        Options().PrintLineNumber = before;
        Open(QStringLiteral("preview.txt"), QByteArray("one\ntwo"));
        QString title;
        bool shownBefore = false;
        // The responder records the window title and the box's state before it is changed, then
        // ticks or clears "Show Line Numbers".
        FPreview = [&](TFrmPMPrintPreview& preview) {
            title = preview.windowTitle();
            for (QCheckBox* box : preview.findChildren<QCheckBox*>()) {
                if (box->text() == QLatin1String("Show Line Numbers")) {
                    shownBefore = box->isChecked();
                    box->setChecked(ticked);
                }
            }
        };
        // With the preview flag set, the call returns false here.
        QVERIFY(!Feature()->Print(FMain->CurrentFrame(), true));
        QCOMPARE(title, QStringLiteral("Print Preview"));
        QCOMPARE(shownBefore, before);
        QCOMPARE(Options().PrintLineNumber, ticked);
        const TMemIniFile settings(FMain->SettingsFileName());
        // The default is !ticked, so a missing key makes the comparison fail instead of passing by
        // chance.
        QCOMPARE(settings.ReadBool(QStringLiteral("Print"), QStringLiteral("PrintLineNumber"), !ticked), ticked);
    }

    void PreviewPagesAndDraggedMargin()
    {
        const int perPage = MeasuredLinesPerPage();
        Open(QStringLiteral("drag.txt"), NumberedLines(2 * perPage + 1).toUtf8());
        QStringList labels;
        float zoom = 0;
        int xppi = 0;
        int dropped = 0;
        FPreview = [&](TFrmPMPrintPreview& preview) {
            // The printer's resolution is read while the preview is open, for use in the expected
            // margin below.
            xppi = Feature()->Printer().resolution();
            labels << preview.PageText() << preview.PagesToPrintText();
            // SetCurrentPage counts from 0: page 2 is shown as "Page 3/3".
            preview.SetCurrentPage(2);
            labels << preview.PageText();
            // 100 %: the guides are far enough apart to drag by whole pixels.
            preview.SetZoom(pz100);
            zoom = preview.ZoomFact();
            const TMarginGuides guides = preview.Guides();
            QWidget* box = preview.PaintBox();
            // The guide is dropped 48 pixels to the right of where it was.
            dropped = guides.Left + 48;
            QTest::mouseMove(box, QPoint(guides.Left, 200));
            // Press on the guide, move, then release: a drag of the left margin guide.
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(guides.Left, 200));
            QTest::mouseMove(box, QPoint(dropped, 200));
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(dropped, 200));
        };
        Feature()->Print(FMain->CurrentFrame(), true);
        QCOMPARE(labels, (QStringList{QStringLiteral("Page 1/3"), QStringLiteral("Print 3 pages"), QStringLiteral("Page 3/3")}));
        QVERIFY(zoom > 0 && xppi > 0);
        // The margin is the guide's position over the printer's resolution times the zoom.
        const double expected = dropped / (double(xppi) * zoom);
        QVERIFY2(qAbs(Options().PrintLMargin - expected) < 1e-3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(Options().PrintLMargin).arg(expected)));
        const TMemIniFile settings(FMain->SettingsFileName());
        // The default of 0 lies far from any expected margin, so a missing key fails.
        QVERIFY(qAbs(settings.ReadFloat(QStringLiteral("Print"), QStringLiteral("PrintLMargin"), 0) - expected) < 1e-3);
    }
};

QUILL_APP_TEST_MAIN(TTestPrinting)
#include "tst_printing.moc"
