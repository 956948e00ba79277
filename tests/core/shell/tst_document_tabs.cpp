/*
 * Checks the plain helpers behind document tabs, the document switcher, recent file types, the
 * save-changes, go-to and file dialogs, file history revisions and the window list, by comparing
 * each helper's return with expected values. Most checks are data-driven: a slot ending in _data
 * adds named columns and rows, and QtTest runs the matching slot once per row, which fetches the
 * columns by name and calls the helper. Only the caption, hint and history checks touch the disk.
 * They create empty files below one temporary folder that lives as long as the test object.
 */
#include "quill_test.h"
#include "core/shell/document_tabs.h"
#include "core/files/file_history.h"
#include "core/shell/window_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <tuple>

class TTestDocumentTabs : public QObject
{
    Q_OBJECT
private:
    // One temporary folder for every test in this object, removed along with it; files made by one
    // test are still present in later ones.
    QTemporaryDir FDir;

    // A file at `relative` below the temporary folder, created.
    QString Make(const QString& relative)
    {
        // Joins with '/', which Qt file classes accept on every platform.
        const QString path = FDir.path() + QLatin1Char('/') + relative;
        // Creates every missing parent folder first, such as "lib/src" for "lib/src/main.cpp";
        // without it the open below could not create the file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Opening for writing alone creates the file empty, or empties one made earlier under the
        // same name; QFile closes it when it leaves scope.
        f.open(QIODevice::WriteOnly);
        return path;
    }

private Q_SLOTS:
    void Captions_data()
    {
        QTest::addColumn<QString>("relative");   // below the temporary folder; "" for a new document
        QTest::addColumn<bool>("relativeFolder");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("caption");
        const QString name40 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789.txt");
        // Without folders the caption is the file name alone, whatever the level.
        QTest::newRow("a plain name without folders") << "src/main.cpp" << false << 1 << false << "main.cpp";
        QTest::newRow("a modified document ends in a star") << "src/main.cpp" << false << 1 << true << "main.cpp*";
        // The 40-character name keeps its first 15 and last 15 characters around three dots,
        // "abcdefghijklmno" and "z0123456789.txt", with no blanks when no folder is shown.
        QTest::newRow("40 characters become 15, dots and 15")
            << "src/" + name40 << false << 1 << false << "abcdefghijklmno...z0123456789.txt";
        // 26 letters, "01" and ".txt" make 32 characters, which is shown whole without folders.
        QTest::newRow("32 characters stay whole") << "src/abcdefghijklmnopqrstuvwxyz01.txt" << false << 1 << false << "abcdefghijklmnopqrstuvwxyz01.txt";
        // One more character crosses the limit, so only the first and last 15 remain.
        QTest::newRow("33 characters are cut without folders") << "src/abcdefghijklmnopqrstuvwxyz012.txt" << false << 1 << false
                                                                << "abcdefghijklmno...stuvwxyz012.txt";
        // Folders are taken from the path of the created file, which is why each row with a path
        // makes a real file.
        QTest::newRow("the nearest folder goes in front") << "src/main.cpp" << true << 1 << false << "src/main.cpp";
        // Level 2 puts the two nearest folders in front, outermost first, and the star still ends
        // the caption.
        QTest::newRow("two levels, nearest last") << "lib/src/main.cpp" << true << 2 << true << "lib/src/main.cpp*";
        // With folders shown, the same 33-character name that was cut without folders stays whole.
        QTest::newRow("33 characters stay whole with folders")
            << "d/abcdefghijklmnopqrstuvwxyz012.txt" << true << 1 << false << "d/abcdefghijklmnopqrstuvwxyz012.txt";
        // With folders the dots are set off by blanks, " ... ", unlike the plain "..." above.
        QTest::newRow("a long name is cut with spaced dots")
            << "d/" + name40 << true << 1 << false << "d/abcdefghijklmno ... z0123456789.txt";
        // The 36-character folder name is cut the same way, into 15 characters, spaced dots and
        // the last 15, while the short file name after it stays whole.
        QTest::newRow("a long folder name is cut too")
            << "abcdefghijklmnopqrstuvwxyz0123456789/a.c" << true << 1 << false
            << "abcdefghijklmno ... vwxyz0123456789/a.c";
        // A new document has no path, so no folder is shown even when folders are asked for, and
        // its modified star is still added.
        QTest::newRow("a new document shows its name") << "" << true << 1 << true << "Untitled7*";
    }
    void Captions()
    {
        QFETCH(QString, relative);
        QFETCH(bool, relativeFolder);
        QFETCH(int, level);
        QFETCH(bool, modified);
        QFETCH(QString, caption);
        TTabCaptionFacts facts;
        // An empty row stands for a new document and passes a bare name; any other row gets a real
        // file, so the existence flag below is true.
        facts.Document = relative.isEmpty() ? QStringLiteral("Untitled7") : Make(relative);
        facts.FileExists = !relative.isEmpty();
        facts.Modified = modified;
        facts.IncludeRelativeFolder = relativeFolder;
        facts.RelativeFolderLevel = level;
        QCOMPARE(TabCaptionText(facts), caption);
    }

    void AMissingFileShowsItsNameAndNoFolders()
    {
        TTabCaptionFacts facts;
        facts.Document = FDir.path() + QStringLiteral("/gone/file.txt");
        facts.FileExists = false;
        // Although the path has a "gone" folder, a file that does not exist shows only its name.
        QCOMPARE(TabCaptionText(facts), QStringLiteral("file.txt"));
        // The second argument says whether the file exists; false gives a fixed hint instead of a
        // path.
        QCOMPARE(TabHintText(facts.Document, false), QStringLiteral("Unsaved file"));
        const QString real = Make(QStringLiteral("here/file.txt"));
        // An existing file's hint is its name, a line break and its folder in the platform's own
        // separators, so backslashes on Windows.
        QCOMPARE(TabHintText(real, true), QStringLiteral("file.txt\n") + QDir::toNativeSeparators(FDir.path() + QStringLiteral("/here")));
    }

    void SwitchOrder_data()
    {
        // Steps: "+h" adds, "a h" activates, "-h" removes.
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<qint64>>("order");
        // Each add goes in front, so three adds leave the newest first.
        QTest::newRow("new documents go to the front") << true << QStringList{"+1", "+2", "+3"} << QList<qint64>{3, 2, 1};
        // Activating 1 lifts it from the back to the front; the others keep their relative order.
        QTest::newRow("activation moves to the front") << true << QStringList{"+1", "+2", "+3", "a1"} << QList<qint64>{1, 3, 2};
        QTest::newRow("activation keeps the order when enhanced switching is off")
            << false << QStringList{"+1", "+2", "+3", "a1"} << QList<qint64>{3, 2, 1};
        // After "a1" the order is 1, 3, 2, and removing 1 leaves 3 in front.
        QTest::newRow("closing removes and the previous one leads")
            << true << QStringList{"+1", "+2", "+3", "a1", "-1"} << QList<qint64>{3, 2};
        // Activating or removing handle 9, which was never added, leaves the single entry
        // untouched.
        QTest::newRow("unknown documents change nothing") << true << QStringList{"+1", "a9", "-9"} << QList<qint64>{1};
        // Re-adding 1 moves it to the front instead of adding a second entry, giving 1, 2.
        QTest::newRow("adding twice keeps one entry") << true << QStringList{"+1", "+2", "+1"} << QList<qint64>{1, 2};
    }
    void SwitchOrder()
    {
        QFETCH(bool, enhanced);
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, order);
        TDocSwitchOrder o;
        for (const QString& step : steps) {
            // The handle is the text after the one-letter step code, so "a12" gives 12.
            const qint64 h = step.mid(1).toLongLong();
            // Any step not starting with '+' or 'a' is taken as a removal.
            if (step.startsWith(QLatin1Char('+')))
                o.Add(h);
            else if (step.startsWith(QLatin1Char('a')))
                o.Activated(h, enhanced);
            else
                o.Remove(h);
        }
        QCOMPARE(o.Items(), order);
        // Front is expected to equal the first item; value(0, 0) would expect 0 for an empty list.
        QCOMPARE(o.Front(), order.value(0, 0));
    }

    void SwitcherLayout_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("backward");
        // With one document there is nothing to switch to, so both starting indexes are -1.
        QTest::newRow("one document selects the panels") << 1 << 564 << -1 << -1;
        // Forward starts on index 1, the document after the front one; backward starts on the
        // last, count minus one.
        QTest::newRow("two documents") << 2 << 564 << 1 << 1;
        QTest::newRow("20 documents") << 20 << 564 << 1 << 19;
        // The width steps up at 21, 41, 56 and 71 documents, through 564, 764, 864, 964 and 1014.
        QTest::newRow("21 documents widen to 764") << 21 << 764 << 1 << 20;
        QTest::newRow("40 documents") << 40 << 764 << 1 << 39;
        QTest::newRow("41 documents") << 41 << 864 << 1 << 40;
        QTest::newRow("55 documents") << 55 << 864 << 1 << 54;
        QTest::newRow("56 documents") << 56 << 964 << 1 << 55;
        QTest::newRow("70 documents") << 70 << 964 << 1 << 69;
        QTest::newRow("71 documents") << 71 << 1014 << 1 << 70;
    }
    void SwitcherLayout()
    {
        QFETCH(int, documents);
        QFETCH(int, width);
        QFETCH(int, forward);
        QFETCH(int, backward);
        QCOMPARE(SwitcherWidth(documents), width);
        QCOMPARE(SwitcherInitialIndex(documents, false), forward);
        QCOMPARE(SwitcherInitialIndex(documents, true), backward);
    }

    void SwitcherSteps_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("next");
        QTest::newRow("forward") << 1 << 3 << true << 2;
        // Moving past either end wraps around: from 2 of 3 forward gives 0, and from 0 backward
        // gives 2.
        QTest::newRow("forward wraps to the first") << 2 << 3 << true << 0;
        QTest::newRow("backward wraps to the last") << 0 << 3 << false << 2;
        // With no selection (-1), forward starts at the first item and backward at the last.
        QTest::newRow("nothing selected, forward") << -1 << 3 << true << 0;
        QTest::newRow("nothing selected, backward") << -1 << 3 << false << 2;
        // With no items there is nothing to select, and the result is -1.
        QTest::newRow("an empty list") << 0 << 0 << true << -1;
    }
    void SwitcherSteps()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, forward);
        QFETCH(int, next);
        QCOMPARE(SwitcherStep(index, count, forward), next);
    }

    void RecentTypes_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QStringList>("after");
        // Entries are stored as "name|extension".
        QTest::newRow("into an empty list") << QStringList{} << "C++" << "cpp" << QStringList{"C++|cpp"};
        // A leading dot is stripped from the extension.
        QTest::newRow("a leading dot goes") << QStringList{} << "C++" << ".cpp" << QStringList{"C++|cpp"};
        // The "C++" entry matches even though its extension now differs in case; it moves to the
        // front with the new spelling "CPP", and the others keep their order.
        QTest::newRow("an existing type moves to the front")
            << QStringList{"Python|py", "C++|cpp", "Go|go"} << "C++" << "CPP" << QStringList{"C++|CPP", "Python|py", "Go|go"};
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("T%1|e%1").arg(i);
        // The ten entries T0|e0 to T9|e9 fill the list; adding one puts it in front and drops T9,
        // the last, so the list stays at ten.
        QStringList pushed = QStringList{"New|new"} + ten.mid(0, 9);
        QTest::newRow("the eleventh type pushes the oldest out") << ten << "New" << "new" << pushed;
    }
    void RecentTypes()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QStringList, after);
        QCOMPARE(AddRecentType(before, name, ext), after);
    }

    void RecentTypeEntriesSplitAtTheLastBar()
    {
        // Only the last bar separates the extension, so a name may itself contain bars.
        QCOMPARE(ParseRecentType(QStringLiteral("C|C++|cpp")).Name, QStringLiteral("C|C++"));
        QCOMPARE(ParseRecentType(QStringLiteral("C|C++|cpp")).Extension, QStringLiteral("cpp"));
        // An entry with no bar has an empty extension.
        QCOMPARE(ParseRecentType(QStringLiteral("Plain")).Extension, QString());
    }

    void SaveChangesTexts()
    {
        // Zero, one and many get different wording: words instead of a number for zero, and
        // singular "file" for one.
        QCOMPARE(SaveChangesCounterText(0), QStringLiteral("No files selected to be saved"));
        QCOMPARE(SaveChangesCounterText(1), QStringLiteral("1 file selected to be saved"));
        QCOMPARE(SaveChangesCounterText(12), QStringLiteral("12 files selected to be saved"));
        // A bare "Untitled" name needs Save As.
        QVERIFY(SaveChangesNeedsSaveAs(QStringLiteral("Untitled3"), false));
        // "UNTITLED" in the file name counts regardless of case.
        QVERIFY(SaveChangesNeedsSaveAs(QStringLiteral("/home/u/UNTITLED notes.txt"), false));
        // The second argument forces Save As for any path.
        QVERIFY(SaveChangesNeedsSaveAs(QStringLiteral("/home/u/a.txt"), true));
        // Only the file name is checked, so a folder named "untitled" does not count.
        QVERIFY(!SaveChangesNeedsSaveAs(QStringLiteral("/home/untitled/a.txt"), false));
    }

    void GotoValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<qint64>("number");
        QTest::newRow("a plain number") << "42" << true << false << qint64(42);
        QTest::newRow("blanks around are ignored") << "  7 " << true << false << qint64(7);
        // A leading '+' or '-' makes the value relative, and the sign stays in Number.
        QTest::newRow("plus is relative") << "+5" << true << true << qint64(5);
        QTest::newRow("minus is relative") << "-5" << true << true << qint64(-5);
        // U+2212, the minus sign, is read like '-'.
        QTest::newRow("the Unicode minus sign is relative") << QString(QChar(0x2212)) + "3" << true << true << qint64(-3);
        QTest::newRow("a blank after the sign") << "- 2" << true << true << qint64(-2);
        QTest::newRow("empty") << "" << false << false << qint64(0);
        // A sign alone is invalid, though Relative may still be set, which is why Relative and
        // Number are compared only for valid rows.
        QTest::newRow("a sign alone") << "+" << false << true << qint64(0);
        QTest::newRow("letters") << "12a" << false << false << qint64(0);
        QTest::newRow("two signs") << "+-1" << false << true << qint64(0);
        QTest::newRow("a decimal point") << "1.5" << false << false << qint64(0);
        // Twenty digits exceed the qint64 range, so parsing fails instead of wrapping.
        QTest::newRow("a number too large") << "99999999999999999999" << false << false << qint64(0);
    }
    void GotoValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, relative);
        QFETCH(qint64, number);
        const TGotoValue v = ParseGotoValue(text);
        QCOMPARE(v.Valid, valid);
        if (valid) {
            QCOMPARE(v.Relative, relative);
            QCOMPARE(v.Number, number);
        }
    }

    void GotoTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");   // caret line or column when the dialog opened, 0-based
        QTest::addColumn<int>("size");    // line count, or the line's length for columns
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("line 10 of 100") << "10" << 50 << 100 << 9 << 9;
        // A relative value is added to the start: 50 + 10 = 60.
        QTest::newRow("ten lines down") << "+10" << 50 << 100 << 60 << 60;
        QTest::newRow("ten lines up") << "-10" << 50 << 100 << 40 << 40;
        // 50 - 80 = -30 is clamped to 0.
        QTest::newRow("above the first line is clamped") << "-80" << 50 << 100 << 0 << 0;
        // 0 still gives the first index, not -1.
        QTest::newRow("line 0 is the first") << "0" << 5 << 100 << 0 << 0;
        // Lines clamp to the last index, 99 of 100, but columns clamp to the length, 100, just
        // past the last character.
        QTest::newRow("past the end is clamped") << "500" << 5 << 100 << 99 << 100;
        // With size 0 both targets clamp to 0.
        QTest::newRow("an empty document") << "3" << 0 << 0 << 0 << 0;
    }
    void GotoTargets()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, size);
        QFETCH(int, line);
        QFETCH(int, column);
        const TGotoValue v = ParseGotoValue(text);
        QVERIFY(v.Valid);
        // The same parsed value becomes a line target and a column target, which differ only in
        // their upper bound.
        QCOMPARE(GotoLineTarget(v, start, size), line);
        QCOMPARE(GotoColumnTarget(v, start, size), column);
    }

    void FileDialogFilters_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("filters");
        // Each pair is a description, a bar and patterns; "; " inside the description's brackets
        // becomes a blank.
        QTest::newRow("two pairs") << "Text (*.txt; *.log)|*.txt;*.log|All (*.*)|*.*"
                                   << QStringList{"Text (*.txt *.log)", "All (*.*)"};
        // A trailing bar adds no empty filter.
        QTest::newRow("a trailing bar") << "C (*.c)|*.c|" << QStringList{"C (*.c)"};
        // A description with no patterns is dropped, and when nothing is left the catch-all filter
        // is given.
        QTest::newRow("a description without patterns is dropped") << "Broken|" << QStringList{"All Files (*)"};
        QTest::newRow("empty") << "" << QStringList{"All Files (*)"};
    }
    void FileDialogFilters()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, filters);
        // The global scope operator reaches the free function, which this slot's own name would
        // hide.
        QCOMPARE(::FileDialogFilters(setting), filters);
    }

    void FileDialogPlacesComeFromHistoryOrFavourites()
    {
        QStringList recent;
        for (int i = 0; i < 20; ++i)
            recent << QStringLiteral("/f%1/a.txt").arg(i);
        // Inserting "/f0/b.txt" second makes 21 recent files, the first two in the same folder.
        recent.insert(1, QStringLiteral("/f0/b.txt"));
        // With the last argument true, the places are the folders of the recent files in order of
        // first use with duplicates removed: the first 18 files span /f0 to /f16. False gives the
        // favourites unchanged.
        const QStringList places = ::FileDialogPlaces(recent, {QStringLiteral("/fav")}, true);
        QCOMPARE(places.size(), 17); // 18 files, two in one folder
        QCOMPARE(places.first(), QStringLiteral("/f0"));
        QCOMPARE(places.at(1), QStringLiteral("/f1"));
        QCOMPARE(::FileDialogPlaces(recent, {QStringLiteral("/fav")}, false), QStringList{QStringLiteral("/fav")});
    }

    void HistoryRevisionsAreListedNewestFirst()
    {
        const QString doc = Make(QStringLiteral("hist/notes.txt"));
        // Before any backup exists there are no revisions.
        QVERIFY(HistoryRevisions(doc).isEmpty());
        // Only "notes.txt.~N~" with a whole number N counts; the "~x~" one, the other document's
        // backup and the one missing its closing tilde are all ignored.
        for (const char* name : {"notes.txt.~1~", "notes.txt.~10~", "notes.txt.~2~", "notes.txt.~x~", "other.txt.~3~",
                                 "notes.txt.~4"})
            Make(QStringLiteral("hist/__history/") + QLatin1String(name));
        const QList<TFileRevision> revisions = HistoryRevisions(doc);
        QCOMPARE(revisions.size(), 3);
        // Numbers sort by value, newest first, so 10 comes before 2 even though "10" sorts before
        // "2" as text.
        QCOMPARE(revisions.at(0).Number, 10);
        QCOMPARE(revisions.at(1).Number, 2);
        QCOMPARE(revisions.at(2).Number, 1);
        QCOMPARE(RevisionCountText(1), QStringLiteral("1 revision found"));
        QCOMPARE(RevisionCountText(3), QStringLiteral("3 revisions found"));
        // The time reads day, month, year, then 24-hour time, each part zero-padded.
        QCOMPARE(RevisionTimeText(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 1))), QStringLiteral("09/03/2024 07:05:01"));
    }

    void WindowListRules()
    {
        QList<TWindowRow> rows(4);
        rows[0] = {11, 1, QStringLiteral("main.cpp"), QStringLiteral("/src"), QStringLiteral("cpp"), true, false, true, false, 120};
        rows[1] = {12, 2, QStringLiteral("Readme.MD"), QStringLiteral("/doc"), QStringLiteral("MD"), false, true, true, false, 8};
        rows[2] = {13, 3, QStringLiteral("big.log"), QStringLiteral("/var"), QStringLiteral("log"), false, false, false, false, 0};
        rows[3] = {14, 4, QStringLiteral("Untitled2"), QString(), QString(), true, true, true, false, 1};
        // A row that is not loaded shows "N/A" for its line count rather than a number.
        QCOMPARE(WindowCellText(rows[2], wcLines), QStringLiteral("N/A"));
        // Flags show as "Yes" or "No".
        QCOMPARE(WindowCellText(rows[0], wcModified), QStringLiteral("Yes"));
        QCOMPARE(WindowCellText(rows[0], wcReadOnly), QStringLiteral("No"));
        // The filter ignores case, so "readme" matches "Readme.MD".
        QCOMPARE(FilterWindowRows(rows, QStringLiteral("readme")).size(), 1);
        // "SRC" matches only the first row's folder "/src", so folders are searched too.
        QCOMPARE(FilterWindowRows(rows, QStringLiteral("SRC")).value(0).Handle, qint64(11));
        // An empty filter keeps every row.
        QCOMPARE(FilterWindowRows(rows, QString()).size(), 4);
        QVERIFY(WindowRowQualifies(rows[2], wsNotLoaded));
        QVERIFY(!WindowRowQualifies(rows[0], wsNotLoaded));
        rows[3].Deleted = true;
        QVERIFY(!WindowRowQualifies(rows[3], wsDeleted)); // no path, nothing to be deleted
        QCOMPARE(WindowRowColor(rows[0], true), ModifiedRowColor);
        QCOMPARE(WindowRowColor(rows[3], true), ReadOnlyRowColor); // read-only wins
        // With the second argument false no row is coloured; -1 means no colour.
        QCOMPARE(WindowRowColor(rows[0], false), -1);
        QCOMPARE(WindowRowColor(rows[2], true), -1);
        QList<TWindowRow> sorted = rows;
        SortWindowRows(sorted, wcLines, true);
        QCOMPARE(sorted.first().Handle, qint64(13)); // not loaded sorts after every count
        SortWindowRows(sorted, wcLines, false);
        // In ascending order the one-line row leads.
        QCOMPARE(sorted.first().Handle, qint64(14));
        SortWindowRows(sorted, wcName, false);
        // Names sort without regard to case, giving "big.log", "main.cpp", then "Readme.MD"; a
        // case-sensitive order would put the capitalised names first.
        QCOMPARE(sorted.first().Name, QStringLiteral("big.log"));
        QCOMPARE(sorted.at(1).Name, QStringLiteral("main.cpp"));
    }
    void WindowListSortsNumbersByValueAndKeepsEqualRowsInOrder()
    {
        QList<TWindowRow> rows;
        // Each tuple holds a number, a name and a line count, and the number also serves as the
        // handle.
        const std::tuple<int, const char*, int> facts[] = {{10, "b.txt", 300}, {2, "B.txt", 40}, {1, "a.txt", 40}};
        for (const auto& [number, name, lines] : facts) {
            TWindowRow row;
            row.Number = number;
            row.Handle = number;
            row.Name = QString::fromLatin1(name);
            row.Lines = lines;
            rows << row;
        }
        // Collects the handles of a list in order, so a whole sort result can be compared at once.
        const auto handles = [](const QList<TWindowRow>& list) {
            QList<qint64> out;
            for (const TWindowRow& row : list)
                out << row.Handle;
            return out;
        };
        QList<TWindowRow> sorted = rows;
        SortWindowRows(sorted, wcNumber, false);
        // Numbers compare by value, 2 before 10, not as text.
        QCOMPARE(handles(sorted), (QList<qint64>{1, 2, 10}));
        // The assignment inside the call resets the copy to the starting order before each sort.
        SortWindowRows(sorted = rows, wcLines, true);
        // The two 40-line rows keep their starting order, 2 then 1, after the 300-line row.
        QCOMPARE(handles(sorted), (QList<qint64>{10, 2, 1}));
        // "b.txt" and "B.txt" are equal without regard to case and keep their order both ways.
        SortWindowRows(sorted = rows, wcName, false);
        QCOMPARE(handles(sorted), (QList<qint64>{1, 10, 2}));
        SortWindowRows(sorted = rows, wcName, true);
        QCOMPARE(handles(sorted), (QList<qint64>{10, 2, 1}));
    }
};

QUILL_CORE_TEST_MAIN(TTestDocumentTabs)
#include "tst_document_tabs.moc"
