// The writers' output read back by real readers: the HTML by libxml2's HTML parser (xmllint), the
// RTF by unrtf. Both come from Debian (scripts/install-deps.sh).
#include "quill_test.h"

#include "core/export/plus_to_html.h"
#include "core/export/plus_to_rtf.h"
#include "export_test_source.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Fixture files sit in an "export" folder under the directory named by QUILL_FIXTURES. With the
// variable unset, the path is just "/export".
QString FixtureDir()
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/export");
}

// Result of one child run. Started stays false and ExitCode stays -1 when the program could not be
// launched, so callers check Started before trusting the code.
struct TRun {
    bool Started = false;
    int ExitCode = -1;
    QByteArray Out, Err;
};

// Writes input to the child's standard input and then closes it, so a reader told to read "-" sees
// end of input. With empty input nothing is written, but the channel is still closed. The wait is
// capped at 60 seconds, and then the exit code and output are read as they stand.
TRun Run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    TRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return r;
    r.Started = true;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    r.ExitCode = p.exitCode();
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    return r;
}

// Every run of white space (no-break spaces, tabs, form feeds, line breaks) as one space.
QString Words(const QString& text)
{
    QString t = text;
    t.replace(QChar(0xA0), QLatin1Char(' '));
    return t.simplified();
}

// The text of an HTML document's element by libxml2's HTML parser.
QString HtmlText(const QByteArray& html, const QString& xpath, QByteArray* errors = nullptr)
{
    // string(xpath) makes xmllint print the text of the first matching node rather than its
    // markup, and "-" makes it parse the page from standard input. The child's stderr goes to
    // errors when asked for.
    const TRun r = Run(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                    QStringLiteral("string(") + xpath + QLatin1Char(')'), QStringLiteral("-")},
                       html);
    if (errors)
        *errors = r.Err;
    return QString::fromUtf8(r.Out);
}

bool HaveTool(const char* name)
{
    // Looks the tool up on the executable search path without running it.
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

void AddDocuments()
{
    // Shared data rows: each names a fixture file under FixtureDir() that both writer tests
    // export.
    QTest::addColumn<QString>("document");
    QTest::newRow("code with keywords, blocks and tabs") << QStringLiteral("code.cpp");
    QTest::newRow("characters needing escapes in many scripts") << QStringLiteral("escapes.txt");
}

}  // namespace

class TTestExportReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Checked once before any row, so a missing tool gives one clear message instead of every
        // row failing at Run.
        QVERIFY2(HaveTool("xmllint"), "xmllint is missing: run scripts/install-deps.sh (libxml2-utils)");
        QVERIFY2(HaveTool("unrtf"), "unrtf is missing: run scripts/install-deps.sh (unrtf)");
    }

    void HtmlParsesAndShowsTheText_data() { AddDocuments(); }
    void HtmlParsesAndShowsTheText()
    {
        QFETCH(QString, document);
        TTestSource src(ReadFixtureLines(FixtureDir() + QLatin1Char('/') + document));
        // Highlighting with the fixture syntax definition gives the lines real spans, so the
        // output carries style tags the reader must get through.
        QVERIFY(src.HighlightWith(FixtureDir() + QStringLiteral("/export.sdf")));
        TPlusToHTML w;
        w.PlusMemo = &src;
        // A title with <, > and & checks that the entities the writer produces decode back to the
        // raw title.
        w.Title = QStringLiteral("a <b> & c.htm");
        // Both with and without line numbers, each in its own temporary folder.
        for (bool numbers : {false, true}) {
            w.LineNumbers = numbers;
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("out.htm"));
            // The second argument true selects UTF-8, and the check below requires the file to
            // start with the byte order mark.
            QVERIFY(w.SaveToFile(file, true, true));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The byte order mark is what tells a reader the page is UTF-8.
            const QByteArray html = f.readAll();
            QVERIFY(html.startsWith("\xEF\xBB\xBF"));
            // --noout only parses the file, and libxml2 reports parse problems on stderr, so an
            // empty stderr is required as well as exit code 0.
            const TRun check = Run(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file});
            QVERIFY2(check.Started, "xmllint did not start");
            QVERIFY2(check.ExitCode == 0 && check.Err.isEmpty(), check.Err.constData());
            QCOMPARE(Words(HtmlText(html, QStringLiteral("//title"))), w.Title);
            // Only without line numbers does the div's text equal the source lines, because the
            // numbers add digits to each line.
            if (!numbers)
                QCOMPARE(Words(HtmlText(html, QStringLiteral("//div"))), Words(src.Lines.join(QLatin1Char('\n'))));
        }
    }

    void RtfOpensWithTheTextIntact_data() { AddDocuments(); }
    void RtfOpensWithTheTextIntact()
    {
        QFETCH(QString, document);
        TTestSource src(ReadFixtureLines(FixtureDir() + QLatin1Char('/') + document));
        QVERIFY(src.HighlightWith(FixtureDir() + QStringLiteral("/export.sdf")));
        TPlusToRTF w;
        w.PlusMemo = &src;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.rtf"));
        // Written without the byte order mark, so unrtf sees RTF from the first byte.
        QVERIFY(w.SaveToFile(file, true, false));
        // unrtf's HTML output keeps every character (its plain-text output has only Latin-1).
        const TRun r = Run(QStringLiteral("unrtf"), {QStringLiteral("--html"), file});
        QVERIFY2(r.Started, "unrtf did not start");
        QCOMPARE(r.ExitCode, 0);
        QString html = QString::fromUtf8(r.Out);
        // unrtf writes a character outside the BMP as two numeric references to its surrogates.
        static const QRegularExpression pair(QStringLiteral("&#(5[5-6]\\d\\d\\d);&#(5[6-7]\\d\\d\\d);"));
        // Each pass searches from the start again. The merged reference never has the
        // two-reference form, so each pass removes one pair and the loop ends.
        for (QRegularExpressionMatch m = pair.match(html); m.hasMatch(); m = pair.match(html)) {
            const QChar units[2] = {QChar(m.captured(1).toUShort()), QChar(m.captured(2).toUShort())};
            // Example: &#55357;&#56832; are the surrogates 0xD83D and 0xDE00. toUcs4 joins them to
            // U+1F600, so the pair becomes &#128512;.
            html.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("&#%1;").arg(QString(units, 2).toUcs4().value(0)));
        }
        // Compared as words, so differences only in white space between the paragraphs do not
        // count.
        QCOMPARE(Words(HtmlText(html.toUtf8(), QStringLiteral("//body"))), Words(src.Lines.join(QLatin1Char('\n'))));
    }
};

QUILL_CORE_TEST_MAIN(TTestExportReaders)
#include "tst_export_readers.moc"
