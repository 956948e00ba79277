/*
 * Tests the command-line grammar that turns argument items into open, compare and load steps. It
 * also tests the round trip of the text that carries arguments handed over to another running
 * instance, and the rewriting of names as absolute paths against a starting folder. Each case
 * passes items to ParseCommandLine, BuildHandOverText/SplitHandOverText or AbsoluteCommandLine and
 * compares the result with an expected string. Parsed steps are flattened by Dump, and the
 * parser's existence check is Exists.
 */
#include "quill_test.h"
#include "core/commands/command_line.h"

namespace {

// One step per ";": new, open, paste, cmp:A|B, cmpdlg, load:FILE or load:FILE@LINE.
QString Dump(const QList<TCmdLineOp>& ops)
{
    QStringList parts;
    for (const TCmdLineOp& op : ops) {
        switch (op.Kind) {
        case coNewDocument: parts << QStringLiteral("new"); break;
        case coOpenDialog: parts << QStringLiteral("open"); break;
        case coPasteNew: parts << QStringLiteral("paste"); break;
        case coCompare: parts << QStringLiteral("cmp:%1|%2").arg(op.File, op.File2); break;
        case coCompareDialog: parts << QStringLiteral("cmpdlg"); break;
        case coLoadFile:
            // A negative Line means no line number was given. So "a.txt 0" still prints "@0", and
            // only a missing number drops the "@" part.
            parts << (op.Line < 0 ? QStringLiteral("load:%1").arg(op.File)
                                  : QStringLiteral("load:%1@%2").arg(op.File).arg(op.Line));
            break;
        }
    }
    // Steps are joined with ';', so an empty list of steps gives an empty string.
    return parts.join(QLatin1Char(';'));
}

// Existence is decided by the name alone: a name counts as an existing file exactly when it starts
// with "real". So "real1" exists while "missing" and "gone" do not, which is what the /C cases
// hinge on.
bool Exists(const QString& name)
{
    return name.startsWith(QLatin1String("real"));
}

} // namespace

class TTestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Grammar_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("expected");
        // Splits a space-separated literal into items and drops empty pieces, so the empty-item
        // row below has to build its list by hand.
        const auto L = [](const char* s) { return QString::fromUtf8(s).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
        QTest::newRow("a file followed by 120 opens at line 120") << L("a.txt 120") << false << "load:a.txt@120";
        QTest::newRow("a file followed by a word opens both") << L("a.txt word") << false << "load:a.txt;load:word";
        QTest::newRow("a line number of 0 is still a line number") << L("a.txt 0") << false << "load:a.txt@0";
        QTest::newRow("a negative number is a file") << L("a.txt -3") << false << "load:a.txt;load:-3";
        // The number is far beyond the int range, and the expected line is 2147483647, the largest
        // 32-bit signed int.
        QTest::newRow("a huge number is clamped") << L("a.txt 99999999999999999999") << false << "load:a.txt@2147483647";
        QTest::newRow("a number after a number is a file") << L("a 1 2") << false << "load:a@1;load:2";
        // /I consumes A, so only B is loaded. When /I is the last item it has nothing to consume
        // and is simply dropped.
        QTest::newRow("/I skips the next argument") << L("/I A B") << false << "load:B";
        QTest::newRow("/I at the end is harmless") << L("A /I") << false << "load:A";
        QTest::newRow("two /NEW make two documents") << L("/NEW /new") << false << "new;new";
        QTest::newRow("switches are case-insensitive") << L("/open /PasteNew") << false << "open;paste";
        QTest::newRow("/C with two existing files compares") << L("/C real1 real2") << false << "cmp:real1|real2";
        QTest::newRow("/C with a missing file asks") << L("/C real1 missing") << false << "cmpdlg";
        QTest::newRow("/C with one file asks") << L("/C real1") << false << "cmpdlg";
        // Items after a compare are never read, so y is not loaded even though it follows the two
        // names.
        QTest::newRow("/C stops the walk") << L("x /C real1 real2 y") << false << "load:x;cmp:real1|real2";
        // Handed over, /C compares only when /C and its two names are the whole item list. With x
        // before them the compare falls back to the dialog, though x is still loaded.
        QTest::newRow("handed-over /C of three items compares") << L("/C real1 real2") << true << "cmp:real1|real2";
        QTest::newRow("handed-over /C of more items asks") << L("x /C real1 real2") << true << "load:x;cmpdlg";
        QTest::newRow("handed-over /C with a missing file asks") << L("/C real1 gone") << true << "cmpdlg";
        // The empty first item yields no step at all.
        QTest::newRow("empty items are skipped") << QStringList{QString(), QStringLiteral("a")} << true << "load:a";
    }
    void Grammar()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, handedOver);
        QFETCH(QString, expected);
        QCOMPARE(Dump(ParseCommandLine(items, handedOver, Exists)), expected);
    }

    void HandOverText_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // The hand-over text joins arguments with '|', and a trailing empty argument adds no bar.
        // Splitting cuts at every '|', so a bar inside an argument comes back as two items, and an
        // empty text splits into one empty item.
        QTest::newRow("plain arguments") << QStringList{"a.txt", "12"} << "a.txt|12" << QStringList{"a.txt", "12"};
        QTest::newRow("a trailing empty argument loses its bar")
            << QStringList{"a", ""} << "a" << QStringList{"a"};
        QTest::newRow("a bar inside an argument splits it on the far side")
            << QStringList{"x|y"} << "x|y" << QStringList{"x", "y"};
        QTest::newRow("no arguments is one empty item") << QStringList{} << "" << QStringList{""};
    }
    void HandOverText()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(BuildHandOverText(args), text);
        QCOMPARE(SplitHandOverText(text), items);
    }

    void ABarInAnArgumentStaysWholeAtStartUp()
    {
        // At start-up the items are parsed as given and not split at '|', so the bar stays inside
        // the file name.
        QCOMPARE(Dump(ParseCommandLine({QStringLiteral("x|y")}, false, Exists)), QStringLiteral("load:x|y"));
    }

    void NamesBecomeAbsoluteAgainstTheStartingFolder_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("absolute");
        // Only names are resolved against the folder. A number right after a name stays a line
        // number, while a number as the first item is treated as a name.
        QTest::newRow("a name and its line") << QStringList{"notes.txt", "12"} << QStringList{"/work/dir/notes.txt", "12"};
        QTest::newRow("a name with dots and folders")
            << QStringList{"../up/./x.txt"} << QStringList{"/work/up/x.txt"};
        QTest::newRow("an absolute name stays") << QStringList{"/etc/hosts"} << QStringList{"/etc/hosts"};
        QTest::newRow("switches stay") << QStringList{"/NEW", "/open", "/PASTENEW"} << QStringList{"/NEW", "/open", "/PASTENEW"};
        // After /C only the next two items are resolved, so c.txt after them stays relative, and
        // an empty second name stays empty instead of becoming the folder.
        QTest::newRow("both names after /C and nothing after them")
            << QStringList{"/C", "a.txt", "b.txt", "c.txt"} << QStringList{"/C", "/work/dir/a.txt", "/work/dir/b.txt", "c.txt"};
        QTest::newRow("a missing second name after /C stays empty")
            << QStringList{"/C", "a.txt", ""} << QStringList{"/C", "/work/dir/a.txt", ""};
        // The item after /I is left untouched, and resolving resumes with the item after it.
        QTest::newRow("the name after /I is a workspace name") << QStringList{"/I", "mine", "f"} << QStringList{"/I", "mine", "/work/dir/f"};
        QTest::newRow("a number first is a name") << QStringList{"12"} << QStringList{"/work/dir/12"};
    }
    void NamesBecomeAbsoluteAgainstTheStartingFolder()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, absolute);
        QCOMPARE(AbsoluteCommandLine(items, QStringLiteral("/work/dir")), absolute);
    }

    void ThousandsOfArguments()
    {
        QStringList many;
        for (int i = 0; i < 20000; ++i)
            many << QStringLiteral("f%1").arg(i) << QString::number(i);
        const QList<TCmdLineOp> ops = ParseCommandLine(SplitHandOverText(BuildHandOverText(many)), true, Exists);
        QCOMPARE(ops.size(), 20000);
        QCOMPARE(ops.last().File, QStringLiteral("f19999"));
        QCOMPARE(ops.last().Line, 19999);
    }
};

QUILL_CORE_TEST_MAIN(TTestCommandLine)
#include "tst_command_line.moc"
