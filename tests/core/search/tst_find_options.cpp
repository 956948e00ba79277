/*
 * Checks the find-history and find-option helpers against in-memory lists, a temporary INI file
 * and a regex template file. Row tables drive AddToHistory. The other two tests write a file under
 * a QTemporaryDir, which removes the file when the test ends, and then read it back through the
 * helpers.
 */
#include "quill_test.h"
#include "core/search/find_options.h"
#include "core/settings/mem_ini_file.h"

class TTestFindOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void AddToHistory_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a new item goes to the top") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
        QTest::newRow("an entry in another case is replaced") << QStringList{"x", "foo"} << "Foo" << QStringList{"Foo", "x"};
        QTest::newRow("an empty item is ignored") << QStringList{"a"} << "" << QStringList{"a"};
        // Nine entries plus one more would make ten, but the expected list holds nine, so the
        // oldest entry "9" falls off the end.
        QTest::newRow("a tenth entry drops the oldest")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "10"
            << QStringList{"10", "1", "2", "3", "4", "5", "6", "7", "8"};
        // Case folding covers only ASCII letters, so "É" does not replace "é" and both stay.
        QTest::newRow("only ASCII letters are folded") << QStringList{QString::fromUtf8("é")} << QString::fromUtf8("É")
                                                        << QStringList{QString::fromUtf8("É"), QString::fromUtf8("é")};
    }
    void AddToHistory()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, item);
        QFETCH(QStringList, after);
        ::AddToHistory(before, item);
        QCOMPARE(before, after);
    }

    void HistoryStopsAtTheFirstEmptyValue()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // H1 is empty, so reading stops there and H2 is never reached; Direction=2 is the value
        // expected to set SearchUp.
        f.write("[FindHst]\nH0=one\nH1=\nH2=three\n[Find]\nre=1\nDirection=2\nWrap=0\n");
        f.close();
        TMemIniFile ini(file);
        QCOMPARE(ReadHistory(ini, QStringLiteral("FindHst")), QStringList{"one"});
        const TFindOptions o = LoadFindOptions(ini);
        QVERIFY(o.RE);
        QVERIFY(o.SearchUp);
        QVERIFY(!o.Wrap);
        WriteHistory(ini, QStringLiteral("FindHst"), {"a", "b"});
        QCOMPARE(ReadHistory(ini, QStringLiteral("FindHst")), (QStringList{"a", "b"}));
        // Writing two entries over a section that held H2 must remove that key too, not leave it
        // behind.
        QVERIFY(!ini.ValueExists(QStringLiteral("FindHst"), QStringLiteral("H2")));
    }

    void RegExTemplates()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RegEx.dat"));
        // A file that does not exist yet yields an empty template list.
        QCOMPARE(ReadRegExTemplates(file).size(), 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[RegEx]\nE-mail=\\w+@\\w+\nEmpty=\n");
        f.close();
        const auto templates = ReadRegExTemplates(file);
        QCOMPARE(templates.size(), 2);
        QCOMPARE(templates[0], qMakePair(QStringLiteral("E-mail"), QStringLiteral("\\w+@\\w+")));
        // Templates keep their file order, and an empty value comes back as "-".
        QCOMPARE(templates[1].second, QStringLiteral("-"));
    }
};

QUILL_CORE_TEST_MAIN(TTestFindOptions)
#include "tst_find_options.moc"
