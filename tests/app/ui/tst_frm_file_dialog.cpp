/*
 * Tests for the file dialog, run against a temporary folder that holds five files and one
 * subfolder. Each test fills a TFileDialogInfo, builds a TFrmFileDialog from it, shows it, drives
 * it with simulated clicks and keys, and reads the outcome from Result(). The helpers in the
 * anonymous namespace read the dialog's file list and type, so the tests can compare what a user
 * would see. Checks that depend on the list filling after show use the QTRY_ macros, which keep
 * processing events until the condition holds or time runs out.
 */
#include "quill_app_test.h"
#include "app/ui/frm_file_dialog.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

namespace {

// Creates or truncates the file at path and writes one byte, so it exists with non-zero size.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The names the file list shows for the folder it is in, sorted.
QStringList Listed(const TFrmFileDialog& dialog)
{
    // Only the rows under the list's root index are read, which are the entries of the folder
    // being shown, not the whole model.
    const QTreeView* list = dialog.FileList();
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        names << list->model()->index(row, 0, list->rootIndex()).data().toString();
    // Sorting makes the result independent of the order the view shows, so tests can compare
    // against a fixed sorted list.
    names.sort();
    return names;
}

// The first cell of the file list that is narrower than what it shows, as "row/column"; empty
// when every cell shows all of its text.
QString FirstCutCell(const TFrmFileDialog& dialog)
{
    // Rebuilds the style option the view would paint with, so the delegate's size hint matches
    // what the cell needs on screen.
    const QTreeView* list = dialog.FileList();
    const QHeaderView* header = list->header();
    QStyleOptionViewItem option;
    option.initFrom(list);
    // An invalid icon size means the view uses its default, so a 16x16 decoration is assumed to
    // keep the hint from leaving out the icon.
    option.decorationSize = list->iconSize().isValid() ? list->iconSize() : QSize(16, 16);
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        for (int column = 0; column < header->count(); ++column) {
            // Hidden columns take no room, so they cannot cut off text and are skipped.
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = list->model()->index(row, column, list->rootIndex());
            // A cell counts as cut when the width its content needs is larger than the current
            // section width; for a 300-pixel name in a 250-pixel column, the result is
            // "name/Name"-style text built from the cell and its header.
            if (list->itemDelegate()->sizeHint(option, index).width() > header->sectionSize(column))
                return index.data().toString() + QLatin1Char('/')
                       + header->model()->headerData(column, Qt::Horizontal).toString();
        }
    // An empty string means no visible cell is narrower than its content.
    return QString();
}

// The user presses "Open" or "Save".
void PressAccept(TFrmFileDialog& dialog)
{
    // The dialog's button box is found by its object name; QVERIFY returns from this helper if it
    // is missing.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    // Every button with the accept role is clicked, whatever its caption ("Open" or "Save").
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TTestFrmFileDialog : public QObject
{
    Q_OBJECT
private:
    // Created once for the whole test case and removed with the test object, so all tests share
    // the same files.
    QTemporaryDir FFolder;

private Q_SLOTS:
    void initTestCase()
    {
        // The long name is there so column-width checks have text wider than a default column.
        for (const char* name : {"Makefile", "README", "notes.txt", "script.py",
                                 "a-rather-long-file-name-that-the-list-must-show-in-full.txt"})
            Touch(FFolder.filePath(QString::fromLatin1(name)));
        // The subfolder is expected in every filtered listing below, whatever the pattern.
        QVERIFY(QDir(FFolder.path()).mkdir(QStringLiteral("sub")));
    }

    // Each row gives the index of the file type chosen when the dialog opens and the sorted names
    // the list should then show.
    void AnEntryListsTheFilesItsPatternsMatch_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("names");
        const QStringList all{"Makefile", "README", "a-rather-long-file-name-that-the-list-must-show-in-full.txt",
                              "notes.txt", "script.py", "sub"};
        // "*.*" is expected to match names without a dot, such as Makefile and README, as well as
        // the folder.
        QTest::newRow("all files lists names without a dot too") << 2 << all;
        QTest::newRow("text files") << 0 << QStringList{"a-rather-long-file-name-that-the-list-must-show-in-full.txt",
                                                        "notes.txt", "sub"};
        // The Python entry separates its patterns with "; ", and the test expects them to be split
        // so script.py still matches.
        QTest::newRow("python with semicolons") << 1 << QStringList{"script.py", "sub"};
    }
    void AnEntryListsTheFilesItsPatternsMatch()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, names);
        TFileDialogInfo spec;
        spec.Title = QStringLiteral("Open");
        spec.Folder = FFolder.path();
        spec.Filters = {QStringLiteral("Plain text files (*.txt *.log)"), QStringLiteral("Python (*.py; *.pyc)"),
                        QStringLiteral("All Files (*.*)")};
        // FilterIndex picks which of the three Filters entries is current when the dialog opens.
        spec.FilterIndex = entry;
        TFrmFileDialog dialog(spec, nullptr);
        dialog.show();
        // Every entry reads as it was written.
        QStringList shown;
        for (int i = 0; i < dialog.CmbFileType()->count(); ++i)
            shown << dialog.CmbFileType()->itemText(i);
        // The combo box text must be the whole filter string, description and patterns, not a
        // reworded form.
        QCOMPARE(shown, spec.Filters);
        QCOMPARE(dialog.CmbFileType()->currentText(), spec.Filters.at(entry));
        // QTRY_COMPARE keeps processing events, so entries that show up after the dialog is shown
        // still count.
        QTRY_COMPARE(Listed(dialog), names);
        // The user clicks a file of the list and "Open".
        QTreeView* list = dialog.FileList();
        // After sorting, names.first() is the file to open: Makefile for all files, the long name
        // for text files, script.py for Python; none of these is the folder.
        QModelIndex pick;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            if (list->model()->index(row, 0, list->rootIndex()).data().toString() == names.first())
                pick = list->model()->index(row, 0, list->rootIndex());
        // The click lands in the centre of the row's rectangle in the viewport, as a user's click
        // would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(pick).center());
        PressAccept(dialog);
        const TFileDialogResult result = dialog.Result();
        QVERIFY(result.Accepted);
        QCOMPARE(result.Files, QStringList{FFolder.filePath(names.first())});
        // The chosen type comes back as its index in Filters.
        QCOMPARE(result.FilterIndex, entry);
        // No Encodings or LineBreaks were asked for, so both results are expected to be -1.
        QCOMPARE(result.Encoding, -1);
        QCOMPARE(result.LineBreak, -1);
    }

    // A save dialog whose file type is changed from text files to all files must keep the typed
    // name as it is.
    void ChoosingAllFilesKeepsTheNameBeingSaved()
    {
        TFileDialogInfo spec;
        spec.Title = QStringLiteral("Save As");
        spec.Save = true;
        spec.Folder = FFolder.path();
        spec.FileName = QStringLiteral("draft.txt");
        spec.Filters = {QStringLiteral("Plain text files (*.txt *.log)"), QStringLiteral("All Files (*.*)")};
        TFrmFileDialog dialog(spec, nullptr);
        dialog.show();
        // The dialog opens on the text-file type, so README must be missing before the type is
        // changed.
        QTRY_VERIFY(!Listed(dialog).contains(QStringLiteral("README")));
        // The user picks "All Files (*.*)" from the list.
        QTest::keyClick(dialog.CmbFileType(), Qt::Key_Down);
        QCOMPARE(dialog.CmbFileType()->currentText(), QStringLiteral("All Files (*.*)"));
        QTRY_VERIFY(Listed(dialog).contains(QStringLiteral("README")));
        // The name field is found by its object name; its text must still be draft.txt, with no
        // extension added or removed.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("draft.txt"));
    }

    // Each row is the width the dialog is resized to before it is shown; 0 leaves the size it gets
    // when built.
    void TheColumnsShowWhatTheyHold_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("a wide window") << 1400;
        QTest::newRow("the window as it opens") << 0;
        QTest::newRow("a narrow window") << 520;
    }
    void TheColumnsShowWhatTheyHold()
    {
        QFETCH(int, width);
        TFileDialogInfo spec;
        spec.Title = QStringLiteral("Open");
        spec.Folder = FFolder.path();
        spec.Filters = {QStringLiteral("Python (*.py)"), QStringLiteral("Everything (*)")};
        TFrmFileDialog dialog(spec, nullptr);
        // resize keeps the height, so only the width affects the columns.
        if (width > 0)
            dialog.resize(width, dialog.height());
        dialog.show();
        QTreeView* list = dialog.FileList();
        const QHeaderView* header = list->header();
        // Two rules are checked: no visible cell cuts its text, and the visible columns together
        // fill at least the viewport width.
        const auto checkColumns = [&] {
            QVERIFY(list->isVisible());
            // Retried because columns may be resized after the list fills.
            QTRY_COMPARE(FirstCutCell(dialog), QString());
            // The columns leave no gap at the right.
            int total = 0;
            for (int column = 0; column < header->count(); ++column)
                if (!header->isSectionHidden(column))
                    total += header->sectionSize(column);
            // The failure message shows both numbers, for example "480 < 500".
            QVERIFY2(total >= list->viewport()->width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(total).arg(list->viewport()->width())));
        };
        // Python (*.py) lists script.py and the folder sub: two entries.
        QTRY_COMPARE(Listed(dialog).size(), 2);
        checkColumns();
        // Another file type brings longer names and types into the same folder's list.
        QTest::keyClick(dialog.CmbFileType(), Qt::Key_Down);
        QTRY_COMPARE(Listed(dialog).size(), 6);
        checkColumns();
    }

    // A save dialog that was given Encodings and LineBreaks shows both lists and returns what the
    // user picks in them.
    void SaveDialogsOfferEncodingAndLineBreak()
    {
        TFileDialogInfo spec;
        spec.Title = QStringLiteral("Save As");
        spec.Save = true;
        spec.Folder = FFolder.path();
        spec.FileName = QStringLiteral("new.txt");
        spec.Filters = {QStringLiteral("All Files (*.*)")};
        spec.Encodings = {QStringLiteral("Ansi"), QStringLiteral("Unicode"), QStringLiteral("UTF-8")};
        // Encoding and LineBreak are indexes into the lists: 2 picks "UTF-8" and 1 picks "Unix
        // (LF)".
        spec.Encoding = 2;
        spec.LineBreaks = {QStringLiteral("DOS (CR+LF)"), QStringLiteral("Unix (LF)")};
        spec.LineBreak = 1;
        TFrmFileDialog dialog(spec, nullptr);
        dialog.show();
        QComboBox* encodings = dialog.CmbEncoding();
        QComboBox* lineBreaks = dialog.CmbLineBreak();
        // The accessors return null when a list does not exist, so the pointer is checked before
        // isVisible.
        QVERIFY(encodings && encodings->isVisible());
        QVERIFY(lineBreaks && lineBreaks->isVisible());
        QStringList entries;
        for (int i = 0; i < encodings->count(); ++i)
            entries << encodings->itemText(i);
        QCOMPARE(entries, spec.Encodings);
        QCOMPARE(encodings->currentText(), QStringLiteral("UTF-8"));
        QCOMPARE(lineBreaks->currentText(), QStringLiteral("Unix (LF)"));
        // Each list has a caption that leads to it.
        QStringList captions;
        // A caption leads to its list through QLabel buddy, which is what makes the & mnemonic
        // focus the combo box.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() == encodings || label->buddy() == lineBreaks)
                captions << label->text();
        captions.sort();
        QCOMPARE(captions, (QStringList{"&Encoding:", "&Line break:"}));

        // What the user picks comes back.
        QTest::keyClick(encodings, Qt::Key_Up);
        QTest::keyClick(lineBreaks, Qt::Key_Up);
        // The name is set directly so Save has a file to accept.
        dialog.selectFile(FFolder.filePath(QStringLiteral("new.txt")));
        PressAccept(dialog);
        const TFileDialogResult result = dialog.Result();
        QVERIFY(result.Accepted);
        QCOMPARE(result.Files, QStringList{FFolder.filePath(QStringLiteral("new.txt"))});
        QCOMPARE(result.Encoding, 1);
        QCOMPARE(result.LineBreak, 0);

        // Without lists asked for there are none.
        spec.Encodings.clear();
        spec.LineBreaks.clear();
        TFrmFileDialog plain(spec, nullptr);
        // With no entries given, no combo box is created at all, not just hidden.
        QVERIFY(!plain.CmbEncoding());
        QVERIFY(!plain.CmbLineBreak());
        plain.reject();
        // A rejected dialog reports Accepted as false.
        QVERIFY(!plain.Result().Accepted);
    }
};

QUILL_APP_TEST_MAIN(TTestFrmFileDialog)
#include "tst_frm_file_dialog.moc"
