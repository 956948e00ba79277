/*
 * Drives the main window's export and copy-as commands end to end, and checks what they write to
 * disk or place on the clipboard against reference fixtures. One main window is built over a
 * temporary data folder that holds the fixture syntax. Both dialog services are replaced by
 * responders that record each request, and the file responder hands out the paths queued by Answer
 * in order, so a test queues its answer before it triggers a command. OpenFixture copies a fixture
 * into the work folder, loads it and applies the reference look, so the output depends only on the
 * document. The last test builds the writers directly over a bare editor control.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"

#include "app/editor/editor_control.h"
#include "app/editor/editor_formatted_source.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/ui/task_dialog.h"
#include "core/export/plus_to_html.h"
#include "core/export/plus_to_rtf.h"
#include "core/shell/clipboard_formats.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>

namespace {

// Joins the QUILL_FIXTURES environment variable with the export subfolder; if the variable is
// unset, qEnvironmentVariable yields an empty string and the path starts at "/export/".
QString Fixture(const QString& name)
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/export/") + name;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as a fixed marker instead of empty bytes, so a missing
    // output shows up in the failing comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString& path, const QByteArray& data)
{
    // The parent folder is made first so nested paths such as syntax/export.sdf can be written; if
    // the open fails, nothing is written and nothing is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

QByteArray Mime(const char* format)
{
    // The clipboard may hold no MIME data at all, which gives empty bytes; format names go through
    // ClipboardFormatMime before lookup.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(ClipboardFormatMime(QString::fromLatin1(format))) : QByteArray();
}

// The look of the reference files: DejaVu Sans Mono 10 pt, black on white, tab width 4.
void UseReferenceLook(TEditorControl* editor)
{
    // Copies the current display settings, changes only the fields the references depend on and
    // writes them back as a whole.
    TEditorDisplay d = editor->Display();
    d.FontName = QStringLiteral("DejaVu Sans Mono");
    d.FontSize = 10;
    d.Foreground = Qt::black;
    d.Background = Qt::white;
    d.SelForeground = Qt::white;
    d.SelBackground = QColor(0x00, 0x78, 0xD7);
    editor->SetDisplay(d);
    editor->SetTabWidth(4);
}

}  // namespace

class TTestExport : public QObject
{
    Q_OBJECT
private:
    // Data folder the main window is built over; its syntax subfolder receives the fixture syntax.
    QTemporaryDir FData;
    // Holds the opened copies of fixtures and the exported output files.
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    // Task dialog requests seen by the responder, checked for error reports.
    QList<TTaskDialogInfo> FAsked;
    // File dialog requests, checked for title, proposed name and folder.
    QList<TFileDialogInfo> FFileAsked;
    // Queue of file dialog answers, consumed first in, first out by the responder.
    QList<TFileDialogResult> FFiles;

    // The checks after each Run rely on the command having finished when trigger returns, since
    // its dialogs are answered by the responders.
    void Run(const char16_t* command) { FMain->Commands()->Action(QStringView(command))->trigger(); }
    TEditorControl* Editor() const { return FMain->CurrentFrame()->Editor(); }

    // Opens a copy of a fixture document (without its last line break, so paragraphs match the
    // reference files) under the given name.
    void OpenFixture(const QString& fixture, const QString& name)
    {
        // The file is read through the fixture path and then written under the chosen name, so the
        // same content can be opened under names such as "a.b.cpp" or "Makefile".
        QByteArray text = ReadAll(Fixture(fixture));
        // Only one trailing line break is dropped.
        if (text.endsWith('\n'))
            text.chop(1);
        const QString path = FWork.filePath(name);
        WriteFile(path, text);
        QVERIFY(FMain->LoadFile(path, false));
        UseReferenceLook(Editor());
    }
    // Queues an accepted answer that names a single file, with index 0.
    void Answer(const QString& file) { FFiles << TFileDialogResult{true, {file}, 0}; }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return TTaskDialogResult{};
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo& spec) {
            FFileAsked << spec;
            // With nothing queued, the responder returns a default-constructed result.
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
        // The fixture syntax is written before the main window is made over the data folder.
        WriteFile(FData.filePath(QStringLiteral("syntax/export.sdf")), ReadAll(Fixture(QStringLiteral("export.sdf"))));
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(FMain->AppReady());
    }
    void cleanupTestCase()
    {
        // Reuses init to close every document unmodified, then destroys the window before removing
        // the responders, because the lambdas capture this.
        init();
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }
    void init()
    {
        // Clears each frame's modified flag first, so closing all documents finds no unsaved
        // changes to ask about.
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
        FAsked.clear();
        FFileAsked.clear();
        FFiles.clear();
    }

    void ExportToHtmlWritesTheReferenceFile()
    {
        OpenFixture(QStringLiteral("code.cpp"), QStringLiteral("code.cpp"));
        const QString out = FWork.filePath(QStringLiteral("out/code.htm"));
        // The output folder must exist beforehand; ExportFailureIsReported shows that a missing
        // folder ends in an error dialog.
        QDir().mkpath(FWork.filePath(QStringLiteral("out")));
        Answer(out);
        Run(u"CmdExportToHTML");
        QCOMPARE(FFileAsked.size(), 1);
        QCOMPARE(FFileAsked[0].Title, QStringLiteral("Export HTML"));
        QCOMPARE(FFileAsked[0].FileName, QStringLiteral("code.htm"));
        QVERIFY(FFileAsked[0].Save);
        // UTF-8 with byte order mark, the title the file name: the same bytes as the reference.
        QCOMPARE(ReadAll(out), ReadAll(Fixture(QStringLiteral("code.cpp.htm"))));
        // A successful export raises no task dialog.
        QVERIFY(FAsked.isEmpty());
    }

    void ExportToRtfWritesTheReferenceFile()
    {
        OpenFixture(QStringLiteral("escapes.txt"), QStringLiteral("escapes.cpp"));
        const QString out = FWork.filePath(QStringLiteral("escapes.rtf"));
        Answer(out);
        Run(u"CmdExportToRTF");
        QCOMPARE(FFileAsked.size(), 1);
        QCOMPARE(FFileAsked[0].Title, QStringLiteral("Export RTF"));
        QCOMPARE(FFileAsked[0].FileName, QStringLiteral("escapes.rtf"));
        // Compared line by line, so the first line, which holds the font table, can be checked on
        // its own.
        QList<QByteArray> written = ReadAll(out).split('\n');
        QList<QByteArray> expected = ReadAll(Fixture(QStringLiteral("escapes.txt.rtf"))).split('\n');
        // The editor shows alternative-font spans in its own font: the font table names it twice.
        QCOMPARE(written.takeFirst(), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab720{\\fonttbl"
                                                 "{\\f0\\fnil DejaVu Sans Mono;}{\\f1\\fnil DejaVu Sans Mono;}}\r"));
        // The reference's first line is dropped because its font table differs; every other line
        // must match exactly.
        expected.removeFirst();
        QCOMPARE(written, expected);
    }

    void ExportDialogProposals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("rtf");
        // Each row gives the document name and the names proposed for HTML and RTF: the file name
        // is cut at its first dot, dots in folders are ignored, and a name without a dot keeps its
        // full name.
        QTest::newRow("the name is cut at its first dot") << "a.b.cpp" << "a.htm" << "a.rtf";
        QTest::newRow("a dot in the folder is kept") << "my.dir/x.cpp" << "x.htm" << "x.rtf";
        QTest::newRow("a name without a dot gets the extension") << "Makefile" << "Makefile.htm" << "Makefile.rtf";
    }
    void ExportDialogProposals()
    {
        QFETCH(QString, name);
        QFETCH(QString, html);
        QFETCH(QString, rtf);
        OpenFixture(QStringLiteral("code.cpp"), name);
        Run(u"CmdExportToHTML");
        Run(u"CmdExportToRTF");
        QCOMPARE(FFileAsked.size(), 2);
        QCOMPARE(FFileAsked[0].FileName, html);
        QCOMPARE(FFileAsked[1].FileName, rtf);
        // The proposed folder is the folder of the document.
        QCOMPARE(FFileAsked[0].Folder, QFileInfo(FWork.filePath(name)).absolutePath());
    }

    void ExportOfAnUntitledDocumentHasNoTitle()
    {
        // A new untitled frame: the proposed name still ends in .htm, the page has no TITLE
        // element, and "<" is escaped.
        FMain->CreateFrame(true);
        Editor()->SetText(QStringLiteral("x < y"));
        const QString out = FWork.filePath(QStringLiteral("untitled.htm"));
        Answer(out);
        Run(u"CmdExportToHTML");
        // value(0) yields an empty request when none was made, so the check fails instead of
        // indexing out of range.
        QVERIFY(FFileAsked.value(0).FileName.endsWith(QLatin1String(".htm")));
        const QString html = QString::fromUtf8(ReadAll(out));
        QVERIFY(!html.contains(QStringLiteral("<TITLE>")));
        QVERIFY(html.contains(QStringLiteral("x &lt; y<BR>")));
    }

    void ExportFailureIsReported()
    {
        OpenFixture(QStringLiteral("code.cpp"), QStringLiteral("code.cpp"));
        // The missing-folder subfolder is never created, so the export must fail, report one error
        // dialog and leave no file behind.
        const QString out = FWork.filePath(QStringLiteral("missing-folder/code.htm"));
        Answer(out);
        Run(u"CmdExportToHTML");
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].Icon, tiError);
        QVERIFY2(FAsked[0].MainText.startsWith(QStringLiteral("Cannot create file \"")), qPrintable(FAsked[0].MainText));
        QVERIFY(!QFile::exists(out));
    }

    void CopyAsHtmlPlacesTheEnvelope()
    {
        OpenFixture(QStringLiteral("code.cpp"), QStringLiteral("code.cpp"));
        // "namespace demo" on the second line.
        Editor()->SetSelection(Editor()->ParagraphStart(1), 14);
        Run(u"CmdCopyAsHTML");
        const QString fragment = QStringLiteral(
            "<BODY BGCOLOR=#FFFFFF TEXT=#000000>\r\n"
            "<style>body{ font-family:DejaVu Sans Mono; color: #000000; font-size: 10pt;}</style>\r\n"
            "<DIV ALIGN=LEFT>\r\n"
            "<B><FONT STYLE=\"color: #0000FF\">namespace</FONT></B> demo<BR>\r\n"
            "\r\n"
            "</DIV>");
        const QByteArray html = Mime(cfHtmlFormat);
        // The clipboard HTML is the envelope HtmlClipboardData builds around the exported
        // fragment.
        QCOMPARE(html, HtmlClipboardData(fragment));
        // Other programs read the page itself as text/html.
        const QByteArray page = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/html"));
        QVERIFY(page.startsWith("<!DOCTYPE HTML PUBLIC"));
        QVERIFY(page.contains(fragment.toUtf8()));
        // The page starts at the StartHTML offset of 97 and is 513 − 97 = 416 bytes long; those
        // bytes equal the text/html data.
        QCOMPARE(html.mid(97, 513 - 97), page);
        QVERIFY(html.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000"));
        QVERIFY(html.contains("\r\nStartFragment:00000269\r\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("namespace demo"));

        // Nothing selected: an empty fragment and empty text.
        Editor()->SetCaretPosition(0);
        Run(u"CmdCopyAsHTML");
        // Even with no selection, the HTML format is still placed, with an empty fragment in its
        // envelope.
        QCOMPARE(Mime(cfHtmlFormat), HtmlClipboardData(QString()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void CopyAsHtmlCodePlacesBareHtml()
    {
        OpenFixture(QStringLiteral("code.cpp"), QStringLiteral("code.cpp"));
        Editor()->SetSelection(Editor()->ParagraphStart(1), 14);
        Run(u"CmdCopyAsHtmlCode");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("<DIV ALIGN=LEFT>\r\n<B><FONT STYLE=\"color: #0000FF\">namespace</FONT></B> demo<BR>\r\n\r\n</DIV>"));
        QVERIFY(Mime(cfHtmlFormat).isEmpty());
        // The frame's writer is back to its full page afterwards.
        Editor()->SelectAll();
        Run(u"CmdCopyAsHTML");
        // A later CmdCopyAsHTML must again produce the full page, with the DOCTYPE right after the
        // fragment marker.
        QVERIFY(Mime(cfHtmlFormat).contains("<!--StartFragment--><!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n"));
    }

    void CopyAsRtfAndCopy()
    {
        OpenFixture(QStringLiteral("code.cpp"), QStringLiteral("code.cpp"));
        // Precondition for the plain Copy check below: the option that adds RTF to an ordinary
        // copy is off.
        QVERIFY(!FMain->EditorOptions().IncludeRTFOnCopy);
        Editor()->SetSelection(Editor()->ParagraphStart(1), 14);
        Run(u"CmdCopyAsRTF");
        const QByteArray rtf = Mime(cfRichTextFormat);
        QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"), rtf.constData());
        QVERIFY2(rtf.contains("\\slmult1\\plain\\f0\\fs20\\b\\cf"), rtf.constData());
        // The RTF clipboard format ends with a NUL byte; text/rtf holds the same bytes without it.
        QVERIFY2(rtf.endsWith(QByteArray("namespace\\plain\\f0\\fs20\\cf0  demo\r\n\\par }") + '\0'), rtf.constData());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")), rtf.chopped(1));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("namespace demo"));

        // Plain Copy with "IncludeRTFOnCopy" off places no RTF.
        Run(u"CmdCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("namespace demo"));
        QVERIFY(Mime(cfRichTextFormat).isEmpty());

        // Without a selection the caret's line is copied whole, with the RTF of that line.
        Editor()->SetCaret(3, 2);
        Run(u"CmdCopyAsRTF");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("static int Count(const char* text)\r"));
        // The line-select format holds a single byte of value 1, and the copied text keeps the
        // line's trailing "\r".
        QCOMPARE(Mime(cfMSDevLineSelect), QByteArray(1, '\1'));
        QVERIFY(Mime(cfRichTextFormat).contains("\\plain\\f0\\fs20\\b\\cf"));
        // "const" right after the parenthesis is a keyword of its own run.
        QVERIFY(Mime(cfRichTextFormat).contains(" Count(\\plain"));
        QVERIFY(Mime(cfRichTextFormat).contains("* text)\r\n\\par }"));
        // A column block is copied as its text alone.
        Editor()->SetColumnBlock({1, 0, 3, 3});
        QVERIFY(Editor()->IsColumnBlock());
        Run(u"CmdCopyAsRTF");
        QCOMPARE(QGuiApplication::clipboard()->text(), Editor()->SelectedText());
        QVERIFY(Mime(cfRichTextFormat).isEmpty());
    }

    void CopyAsRtfKeepsEveryCharacter()
    {
        OpenFixture(QStringLiteral("escapes.txt"), QStringLiteral("escapes.txt"));
        // Selects the whole of paragraph 2, from its start over its full length.
        Editor()->SetSelection(Editor()->ParagraphStart(2), Editor()->ParagraphLength(2));
        Run(u"CmdCopyAsRTF");
        QVERIFY(Mime(cfRichTextFormat).contains("Greek: \\uc1\\u922 ?\\uc1\\u945 ?"));
    }

    // The compare window's use: paragraph backgrounds, difference mode and lines without numbers.
    void WriterOverAnEditorControlInDifferenceMode()
    {
        // Made with new because it is deleted midway to show how the writers behave once the
        // control is gone.
        auto* editor = new TEditorControl;
        editor->SetText(QStringLiteral("same\nchanged\n\nsame"));
        UseReferenceLook(editor);
        TEditorFormattedSource source(editor, nullptr);
        // Paragraphs 1 and 2 get TColor 0xC0C0FF; with red in the low byte (see the palette check
        // below) this is written as #FFC0C0.
        source.SetParagraphBackgrounds([](int i) { return i == 1 || i == 2 ? TColor(0xC0C0FF) : clTransparent; });
        TPlusToHTML w;
        w.PlusMemo = &source;
        // With no font, body or head tags, only the DIV block is written.
        w.BaseFont = w.BodyTag = w.HeadTag = false;
        w.DifMode = true;
        w.LineNumbers = true;
        w.LineBackground = true;
        // Paragraph 2, the empty one, gets no number, and the count does not advance for it: the
        // four paragraphs are numbered 1, 2, none and 3.
        w.LinesToIgnore = {QStringLiteral("2")};
        const QString n = QStringLiteral("<FONT STYLE=\"color: #808080\">%1</FONT>&nbsp;");
        const QString div = QStringLiteral("<div style=\"background-color: #FFC0C0;\">");
        // In difference mode, a backgrounded paragraph ends in its own div instead of a <BR> line
        // break, so "changed", the empty paragraph and the next line all share one output line.
        QCOMPARE(w.Text().split(QStringLiteral("\r\n")),
                 (QStringList{QStringLiteral("<DIV ALIGN=LEFT>"), n.arg(1) + QStringLiteral("same<BR>"),
                              div + n.arg(2) + QStringLiteral("changed</div>") + div + QStringLiteral("&nbsp;</div>")
                                  + n.arg(3) + QStringLiteral("same<BR>"),
                              QString(), QStringLiteral("</DIV>")}));
        // A system colour is resolved from the palette the editor uses.
        const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
        // The code 0x80000000 | 13 is expected to resolve to the palette's Highlight colour,
        // packed with red in the low byte, green in the next byte and blue in the byte above.
        QCOMPARE(source.ResolveColor(0x80000000u | 13),
                 TColor(highlight.red() | (highlight.green() << 8) | (highlight.blue() << 16)));
        // Once the control is gone the writers write nothing.
        delete editor;
        QVERIFY(!source.Available());
        QCOMPARE(w.Text(), QString());
        TPlusToRTF rtf;
        rtf.PlusMemo = &source;
        QCOMPARE(rtf.Text(), QString());
    }
};

QUILL_APP_TEST_MAIN(TTestExport)
#include "tst_export.moc"
