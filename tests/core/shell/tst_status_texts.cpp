/*
 * Checks the status bar's text and layout helpers against fixed expected values: byte sizes as
 * text, the selection summary, which panels a comma-separated item list shows and how a checked
 * set is written back, the right edges of laid-out panels, and how a progress position settles
 * against its maximum. Each data-driven test pairs a _data table with a slot that fetches one row
 * and compares the helper's output. Sizes and selections use the C locale so that the decimal
 * point is fixed.
 */
#include "quill_test.h"
#include "core/shell/status_texts.h"

class TTestStatusTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 bytes";
        QTest::newRow("one byte is singular") << qint64(1) << "1 byte";
        QTest::newRow("up to 1024 stays in bytes") << qint64(1024) << "1024 bytes";
        // 1536 / 1024 = 1.5, so sizes above 1024 bytes switch to KB.
        QTest::newRow("1536 bytes are 1.5 KB") << qint64(1536) << "1.5 KB";
        // 1025 / 1024 = 1.00097..., which leaves no fraction to show at two decimals.
        QTest::newRow("two decimals at most") << qint64(1025) << "1 KB";
        // 1234 / 1024 = 1.2050..., which gives 1.21 at two decimals.
        QTest::newRow("1234 bytes") << qint64(1234) << "1.21 KB";
        // 1048576 = 1024 × 1024 still reads as 1024 KB, so MB starts only above it.
        QTest::newRow("exactly 1 MB is still KB") << qint64(1048576) << "1024 KB";
        QTest::newRow("3145728 bytes are 3 MB") << qint64(3145728) << "3 MB";
        // 3670016 / 1048576 = 3.5, yet the MB text shows 3 with no fraction.
        QTest::newRow("megabytes have no decimals") << qint64(3670016) << "3 MB";
        // 1610612736 / 1073741824 = 1.5.
        QTest::newRow("above a gigabyte") << qint64(1610612736) << "1.5 GB";
    }
    void Sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SizeText(bytes, QLocale::c()), text);
    }

    void SizesUseTheLocalesSeparator()
    {
        // The same 1.5 KB as in the table above, with the German decimal comma.
        QCOMPARE(SizeText(1536, QLocale(QLocale::German)), QStringLiteral("1,5 KB"));
    }

    void Selections_data()
    {
        QTest::addColumn<qint64>("chars");
        QTest::addColumn<qint64>("startPar");
        QTest::addColumn<qint64>("endPar");
        QTest::addColumn<qint64>("endCol");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("breakUnits");
        QTest::addColumn<QString>("text");
        // An empty selection gives an empty text, not a zero count.
        QTest::newRow("nothing selected") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << 1 << 2 << "";
        QTest::newRow("ab in an ANSI line") << qint64(2) << qint64(0) << qint64(0) << qint64(2) << 1 << 2
                                            << " 2 characters (2 bytes) selected";
        QTest::newRow("ab in a UTF-16 line") << qint64(2) << qint64(0) << qint64(0) << qint64(2) << 2 << 2
                                             << " 2 characters (4 bytes) selected";
        QTest::newRow("one character") << qint64(1) << qint64(4) << qint64(4) << qint64(3) << 1 << 2
                                       << " 1 character (1 byte) selected";
        // Paragraphs 0 to 2 with the end in column 3 count as 3 lines. The 2 crossed breaks of 2
        // units each add 4 to the 10 characters, giving 14 bytes; with 1-unit breaks the next row
        // gives 12.
        QTest::newRow("into the third line of CR LF text") << qint64(10) << qint64(0) << qint64(2) << qint64(3) << 1 << 2
                                                           << " 3 Lines, 10 characters (14 bytes) selected";
        QTest::newRow("into the third line of LF text") << qint64(10) << qint64(0) << qint64(2) << qint64(3) << 1 << 1
                                                        << " 3 Lines, 10 characters (12 bytes) selected";
        // An end in column 0 leaves the last paragraph out of the line count, so paragraphs 0 to 2
        // are 2 lines, yet both breaks still count: 6 + 2 × 2 = 10 bytes.
        QTest::newRow("two whole lines count both breaks") << qint64(6) << qint64(0) << qint64(2) << qint64(0) << 1 << 2
                                                           << " 2 Lines, 6 characters (10 bytes) selected";
        QTest::newRow("one whole line") << qint64(3) << qint64(5) << qint64(6) << qint64(0) << 1 << 2
                                        << " 1 Line, 3 characters (5 bytes) selected";
        // A selection of just a line break still counts as 1 line, and its single break unit
        // counts as 1 byte.
        QTest::newRow("only a line break") << qint64(0) << qint64(5) << qint64(6) << qint64(0) << 1 << 1
                                           << " 1 Line, 0 characters (1 byte) selected";
    }
    void Selections()
    {
        QFETCH(qint64, chars);
        QFETCH(qint64, startPar);
        QFETCH(qint64, endPar);
        QFETCH(qint64, endCol);
        QFETCH(int, unit);
        QFETCH(int, breakUnits);
        QFETCH(QString, text);
        QCOMPARE(SelectionText({chars, startPar, endPar, endCol, unit, breakUnits}, QLocale::c()), text);
    }

    void VisiblePanels_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("visible");
        // The default list leaves out 4 and 6, so those panels start hidden.
        QTest::newRow("the default") << DefaultStatusItems << "0,1,2,3,5,7,8,9,10,11,12,13";
        QTest::newRow("general area and encoding") << "0,10" << "0,10";
        // Numbers match whole entries, so 1 does not match inside 10 or 11.
        QTest::newRow("1 does not show 10 or 11") << "0,1" << "0,1";
        QTest::newRow("panel 0 always shows") << "" << "0";
        QTest::newRow("spaces are forgiven") << "0, 5 ,15" << "0,5,15";
        // Non-numbers, empty entries, -1 and 99 all show nothing, while panel 0 still shows.
        QTest::newRow("garbage shows only panel 0") << "x,,-1,99" << "0";
    }
    void VisiblePanels()
    {
        QFETCH(QString, items);
        QFETCH(QString, visible);
        QStringList shown;
        // Only panels 0 to 15 are probed, which bounds what these rows can show.
        for (int i = 0; i < 16; ++i)
            if (StatusPanelVisible(items, i))
                shown << QString::number(i);
        QCOMPARE(shown.join(QLatin1Char(',')), visible);
    }

    void CheckedPanelsWriteAscending()
    {
        // The checked set is written out sorted, with 0 added at the front though it was not
        // checked; 16 is dropped in the next check.
        QCOMPARE(StatusItemsFor({13, 2, 10}), QStringLiteral("0,2,10,13"));
        QCOMPARE(StatusItemsFor({0, 16}), QStringLiteral("0"));
    }

    void PanelLayout()
    {
        // Spring, a fixed panel, a fit-to-content panel and a hidden one.
        QList<TPanelWidth> panels = {{true, 50, 100, false, true},
                                     {true, 22, 100, false, false},
                                     {true, 70, 40, true, false},
                                     {false, 70, 100, false, false}};
        // The expected edges give widths 328, 22, 50 and 0. The spring takes 400 − 22 − 50, and
        // the hidden panel repeats the edge before it.
        QCOMPARE(PanelRightEdges(panels, 400, 10), (QList<int>{328, 350, 400, 400}));
        // Too narrow: nothing grows, the last visible panel keeps its grip room.
        QCOMPARE(PanelRightEdges(panels, 50, 10), (QList<int>{50, 72, 122, 122}));
        // Without a spring the last visible panel takes the spare width.
        panels[0].Spring = false;
        // The spare 328 now goes to the third panel, which runs from 72 to 400.
        QCOMPARE(PanelRightEdges(panels, 400, 10), (QList<int>{50, 72, 400, 400}));
    }

    void ProgressReachingTheMaximumFillsTheBar()
    {
        QCOMPARE(SettleProgress(10, 3), (TProgressValue{10, 3}));
        QCOMPARE(SettleProgress(10, 10), (TProgressValue{10, 10}));
        // A position past the maximum raises the maximum to that position, so 10 and 25 become 25
        // and 25; at or below it nothing changes.
        QCOMPARE(SettleProgress(10, 25), (TProgressValue{25, 25}));
        QCOMPARE(SettleProgress(0, 0), (TProgressValue{0, 0}));
    }
};

QUILL_CORE_TEST_MAIN(TTestStatusTexts)
#include "tst_status_texts.moc"
