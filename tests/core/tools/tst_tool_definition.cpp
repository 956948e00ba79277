/*
 * Tests the one-line text form of a tool entry. ParseToolDefinition reads '|'-separated fields
 * into a TToolDefinition and FormatToolDefinition writes them back, so reading a written entry
 * must give the same tool. It also tests ToolVisibleForSyntax, ToolTitleWithoutAccessKey, and
 * reading and writing the open-with list of name|path pairs.
 */
#include "quill_test.h"
#include "core/tools/tool_definition.h"

class TTestToolDefinition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ReadsEntries()
    {
        // The fields run: title, application, parameters, flag, shortcut, flag, initial folder,
        // flag, syntax and an optional encoding. Nine are given here, and the missing encoding
        // reads as teUtf8.
        const TToolDefinition tool = ParseToolDefinition(
            QStringLiteral("&Compile|/usr/bin/gcc|-c {Filename}|1|16504|1|{Document path}|1|C++"));
        QCOMPARE(tool.Title, u"&Compile"_qs);
        QCOMPARE(tool.Application, u"/usr/bin/gcc"_qs);
        QCOMPARE(tool.Parameters, u"-c {Filename}"_qs);
        QVERIFY(tool.CaptureOutput && tool.AskSave && tool.Confirm);
        QCOMPARE(tool.Shortcut, 16504);
        QCOMPARE(tool.InitialFolder, u"{Document path}"_qs);
        QCOMPARE(tool.Syntax, u"C++"_qs);
        QCOMPARE(tool.Encoding, teUtf8);
    }

    void ReadsShortAndDamagedEntries()
    {
        // Only seven fields, the last of them empty, so the missing and empty ones read as false
        // or empty.
        const TToolDefinition seven = ParseToolDefinition(QStringLiteral("T|/bin/ls||0|0|0|"));
        QVERIFY(!seven.Confirm);
        QVERIFY(seven.Syntax.isEmpty());
        QVERIFY(!seven.CaptureOutput);
        // Values that are not numbers, "yes" for a flag and "F5" for the shortcut, read as false
        // and 0 instead of making the parse fail.
        const TToolDefinition damaged = ParseToolDefinition(QStringLiteral("Only a title|x|y|yes|F5"));
        QCOMPARE(damaged.Title, u"Only a title"_qs);
        QVERIFY(!damaged.CaptureOutput);
        QCOMPARE(damaged.Shortcut, 0);
        // An empty entry gives an empty title.
        QCOMPARE(ParseToolDefinition(QString()).Title, QString());
    }

    void WritesWhatItReads()
    {
        TToolDefinition tool;
        tool.Title = QStringLiteral("A&B");
        tool.Application = QStringLiteral("/opt/x y/run");
        tool.Parameters = QStringLiteral("\"{Filename}\" | more");
        tool.CaptureOutput = true;
        tool.Shortcut = 0x4000 + 0x74;
        tool.InitialFolder = QStringLiteral("{Tool path}");
        tool.Syntax = QStringLiteral("[Global]");
        tool.Encoding = teAnsi;
        // 0x4000 + 0x74 is written in decimal as 16500.
        const QString entry = FormatToolDefinition(tool);
        // The '|' in the parameters is dropped on writing because '|' separates fields. The two
        // blanks that surrounded it stay.
        QCOMPARE(entry, u"A&B|/opt/x y/run|\"{Filename}\"  more|1|16500|0|{Tool path}|0|[Global]|ANSI"_qs);
        // The parsed entry cannot contain the dropped '|', so the tool is compared after the same
        // removal.
        tool.Parameters.remove(QLatin1Char('|'));
        QCOMPARE(ParseToolDefinition(entry), tool);
        tool.Encoding = teUtf8;
        // With UTF-8 the encoding field is left out: 8 separators give nine fields, against ten
        // with ANSI.
        QCOMPARE(FormatToolDefinition(tool).count(QLatin1Char('|')), 8);
    }

    void FiltersBySyntax_data()
    {
        QTest::addColumn<QString>("toolSyntax");
        QTest::addColumn<QString>("documentSyntax");
        QTest::addColumn<bool>("visible");
        // An empty syntax or [Global] shows the tool for any document, even one with no syntax.
        QTest::newRow("no syntax: always") << "" << "Perl" << true;
        QTest::newRow("global: always") << "[Global]" << "" << true;
        QTest::newRow("same syntax") << "C++" << "C++" << true;
        QTest::newRow("other syntax") << "C++" << "Perl" << false;
        // A tool tied to one syntax stays hidden when the document has none.
        QTest::newRow("no document") << "C++" << "" << false;
    }
    void FiltersBySyntax()
    {
        QFETCH(QString, toolSyntax);
        QFETCH(QString, documentSyntax);
        QFETCH(bool, visible);
        TToolDefinition tool;
        tool.Syntax = toolSyntax;
        QCOMPARE(ToolVisibleForSyntax(tool, documentSyntax), visible);
    }

    void StripsAccessKeys()
    {
        // A single & is removed and && becomes one literal &.
        QCOMPARE(ToolTitleWithoutAccessKey(QStringLiteral("&Run && Go")), u"Run & Go"_qs);
    }

    void ReadsOpenWithList()
    {
        // Only entries with exactly one '|' are kept: "broken" has none and "a|b|c" has two.
        const QList<TOpenWithProgram> programs = ParseOpenWithList(
            {QStringLiteral("Viewer|/usr/bin/view"), QStringLiteral("broken"), QStringLiteral("a|b|c"),
             QStringLiteral("Gimp|/usr/bin/gimp")});
        QCOMPARE(programs, (QList<TOpenWithProgram>{{"Viewer", "/usr/bin/view"}, {"Gimp", "/usr/bin/gimp"}}));
        QCOMPARE(FormatOpenWithList(programs), (QStringList{"Viewer|/usr/bin/view", "Gimp|/usr/bin/gimp"}));
    }
};

QUILL_CORE_TEST_MAIN(TTestToolDefinition)
#include "tst_tool_definition.moc"
