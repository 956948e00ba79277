/*
 * Table-driven checks of the helpers that read file-dialog filter entries. FilterPatterns extracts
 * the wildcard patterns from an entry, and MatchingPatterns turns them into the patterns actually
 * matched against file names. FilterIndexForType picks the entry that covers a given extension.
 * Each _data function fills rows that QTest feeds, one at a time, to its same-named test.
 */
#include "quill_test.h"
#include "core/files/file_filters.h"

class TTestFileFilters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void PatternsOfAnEntry_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("matching");
        // For matching, "*.*" is widened to "*" so that a name with no dot still passes. Other
        // patterns that contain a dot are left alone, as the backups row shows.
        QTest::newRow("all files matches names without a dot too")
            << "All Files (*.*)" << QStringList{"*.*"} << QStringList{"*"};
        QTest::newRow("patterns separated by spaces")
            << "Python (*.py *.pyc)" << QStringList{"*.py", "*.pyc"} << QStringList{"*.py", "*.pyc"};
        QTest::newRow("patterns separated by semicolons")
            << "Plain text files (*.txt; *.log;*.me)" << QStringList{"*.txt", "*.log", "*.me"}
            << QStringList{"*.txt", "*.log", "*.me"};
        // Only the last parenthesised group counts, so "(headers)" in the label is not read as a
        // pattern. Its "*.*" is still widened for matching.
        QTest::newRow("the last parentheses hold the patterns")
            << "C/C++ (headers) (*.h *.*)" << QStringList{"*.h", "*.*"} << QStringList{"*.h", "*"};
        // Text with no parentheses at all is split into patterns directly.
        QTest::newRow("an entry without parentheses is its patterns")
            << "*.c *.*" << QStringList{"*.c", "*.*"} << QStringList{"*.c", "*"};
        QTest::newRow("other patterns with a dot stay as they are")
            << "Backups (*.~* *.*~ a.*)" << QStringList{"*.~*", "*.*~", "a.*"} << QStringList{"*.~*", "*.*~", "a.*"};
        QTest::newRow("empty parentheses have none") << "Nothing ()" << QStringList{} << QStringList{};
    }
    void PatternsOfAnEntry()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, matching);
        QCOMPARE(FilterPatterns(filter), patterns);
        QCOMPARE(MatchingPatterns(FilterPatterns(filter)), matching);
    }

    void TheEntryOfADocumentType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("entry");
        // The "h" extension appears in entries 1 and 4, and the lower index wins.
        QTest::newRow("the first entry with the extension") << "h" << 1;
        QTest::newRow("with its dot") << ".py" << 2;
        QTest::newRow("letter case ignored") << "PYC" << 2;
        // An extension that no entry lists goes to entry 3, the "*.*" entry, not to entry 0.
        QTest::newRow("an extension of no entry gives all files") << "xyz" << 3;
        // "p" is a prefix of "py" and "pyc", but no entry has "*.p", so matching compares the
        // whole extension rather than part of it.
        QTest::newRow("part of a pattern is not enough") << "p" << 3;
    }
    void TheEntryOfADocumentType()
    {
        QFETCH(QString, type);
        QFETCH(int, entry);
        const QStringList filters{QStringLiteral("Plain text files (*.txt *.log)"), QStringLiteral("C/C++ Files (*.c *.h)"),
                                  QStringLiteral("Python (*.py; *.pyc)"), QStringLiteral("All Files (*.*)"),
                                  QStringLiteral("Headers (*.h)")};
        QCOMPARE(FilterIndexForType(filters, type), entry);
    }
};

QUILL_CORE_TEST_MAIN(TTestFileFilters)
#include "tst_file_filters.moc"
