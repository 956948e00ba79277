// Find and replace in files: the walk, the masks, the matcher over every encoding, the replace
// against sed, hostile files, the captions and the exports. Expected counts come from grep (and
// iconv for UTF-16), expected bytes from sed, well-formedness from xmllint.
#include "quill_disk.h"
#include "quill_files.h"
#include "quill_test.h"

#include "core/search/files_search.h"
#include "core/search/search_results.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

#include <map>

namespace {

// Runs a program and gives its standard output; the test fails when it cannot start.
QByteArray RunTool(const QString& program, const QStringList& args, const QString& dir = {},
                   const QByteArray& input = {})
{
    // Pins the locale to C for every tool, so grep, sed and iconv treat bytes and character
    // classes the same way on any host instead of following the user's locale.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    if (!dir.isEmpty())
        process.setWorkingDirectory(dir);
    process.start(program, args);
    // A program that cannot start gives a marker naming it in place of any output, so the caller's
    // comparison sees that text rather than an empty result.
    if (!process.waitForStarted())
        return QByteArray("<cannot start ") + program.toUtf8() + '>';
    // Input goes to standard input before the write channel is closed. Closing it is what lets a
    // tool such as grep, reading standard input, see the end and finish.
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    // Waits at most 60 seconds, then returns whatever output was produced, whether or not the tool
    // has exited.
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// Keys each file name to its hit count and leaves out files with no hits, including unreadable
// ones. The map then has the same shape as grep -c output once its zero counts are dropped, and
// its ordering makes the order of results irrelevant.
std::map<QString, int> Counts(const std::vector<TFileSearchResult>& results)
{
    std::map<QString, int> counts;
    for (const TFileSearchResult& r : results)
        if (!r.Hits.empty())
            counts[r.FileName] = int(r.Hits.size());
    return counts;
}

// Writes the byte order mark, then each QString code unit as two bytes in the chosen order.
// Characters outside the BMP come out as two surrogate units. For example, "A" gives FE FF 00 41
// big-endian and FF FE 41 00 little-endian.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// Walks the folder recursively under the given masks, including or skipping hidden items as asked,
// and blocks in Run until every file is done. Three worker threads are used, which Counts makes
// order-independent.
std::vector<TFileSearchResult> SearchFiles(const QString& folder, const QString& text, TFileSearchOptions options,
                                           const QString& masks = QStringLiteral("*.*"), bool hidden = true)
{
    TVMFindFile finder;
    finder.Directory = folder;
    finder.Filter = masks;
    finder.Recurse = true;
    finder.HiddenFiles = hidden;
    TFilesSearch search(text, options);
    search.SetFolders(finder);
    search.SetThreadCount(3);
    return search.Run();
}

// The engine's tests write in place; the program's safe write has tests of its own.
bool PlainWriter(const QString& path, QByteArrayView bytes, QString* error)
{
    // Truncate matters when a replacement shortens the file: without it, the old tail would stay
    // after the new bytes. A failed open or a short write fills *error with the file's error
    // string and returns false, so error must be non-null.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The same text in a file of one encoding.
struct TEncodedFile {
    const char* Name;
    QByteArray Bytes;
};

} // namespace

// FTree is built once in initTestCase and shared read-only by the search tests. Tests that write
// or replace make their own temporary directories, so the counts taken against grep never see
// edited files.
class TTestFilesSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir FTree;
    // Paths kept from initTestCase: the two UTF-16 files, which countsEqualGrep recounts through
    // iconv, and the locked file, which unreadableFileIsReported expects to be the only unreadable
    // result.
    QString FUtf16LE, FUtf16BE, FUnreadable;

private Q_SLOTS:
    void initTestCase();
    void countsEqualGrep_data();
    void countsEqualGrep();
    void unreadableFileIsReported();
    void masksListEachFileOnce_data();
    void masksListEachFileOnce();
    void hiddenItemsFollowTheOption();
    void lineNumbersAndColumns_data();
    void lineNumbersAndColumns();
    void hostileInputs_data();
    void hostileInputs();
    void replaceEqualsSed_data();
    void replaceEqualsSed();
    void replaceKeepsEveryOtherByte_data();
    void replaceKeepsEveryOtherByte();
    void replaceEdgeCases_data();
    void replaceEdgeCases();
    void replaceLeavesReadOnlyAndUnfitFilesAlone();
    void largeFilesAreSkippedWithAReport();
    void cancelKeepsWhatWasFound();
    void documentReplaceHitsAreEditorPositions();
    void captions_data();
    void captions();
    void transferTextAndXml();
    void xmlIsWellFormed();
};

void TTestFilesSearch::initTestCase()
{
    // The tree every count is checked on: every encoding, CR LF, a binary, an unreadable file, a
    // symlink loop, a hidden file, and names that two masks match.
    const QString root = FTree.path();
    // Another user may read it: a test below runs as nobody (whose group stays root's).
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    // Nested directories give the recursive walk depth to cover, and the symlink loop created
    // below is placed inside them.
    QDir(root).mkpath(QStringLiteral("src/deep/deeper"));
    QDir(root).mkpath(QStringLiteral("docs"));
    QDir(root).mkpath(QStringLiteral(".hidden"));
    WriteAll(root + "/src/a.c", "int PM_RESUME;\nx = PM_SUSPEND | APM_SUSPEND;\n pm_resume(PM_RESUME, PM_RESUME);\nnone\n");
    // CR LF breaks, and no break after the last line. "pm_Resume" on that line matches only the
    // any-case rows.
    WriteAll(root + "/src/crlf.txt", "PM_RESUME here\r\nnothing\r\nDEV_SUSPEND and PM_RESUME\r\nlast pm_Resume");
    // Bytes that are not valid UTF-8 test the single-byte fallback. The FF FE pair here sits in
    // the middle of the file, not at its start, so it cannot act as the UTF-16 mark that Utf16
    // writes first.
    WriteAll(root + "/src/ansi.txt", "caf\xE9 PM_RESUME\n\xE0 XY_SUSPEND\n\xFF\xFE no\n");
    // A UTF-8 signature before the first match. On the second line, PM_RESUME is joined to
    // _SUSPEND by an underscore, so the whole-words row must not count that line while the
    // expression rows do.
    WriteAll(root + "/src/bom.txt", "\xEF\xBB\xBFPM_RESUME first\nsecond PM_RESUME_SUSPEND\n");
    // NUL bytes and a leading control byte make this a binary file. Whatever grep counts for it,
    // the engine must count the same.
    WriteAll(root + "/src/deep/bin.dat",
             QByteArray("\x7F""ELF\x01\x02") + '\0' + " PM_RESUME" + '\0' + "\x03\n\x05 ABC_SUSPEND\n");
    // Truncated and stray multi-byte sequences, including one cut off at the very end of the file.
    WriteAll(root + "/src/deep/deeper/invalid.txt", "ok \xC3 PM_RESUME \x80\x80\nQQ_SUSPEND \xF0\x9F\x98\n");
    // Two matches on one line separated by characters outside the BMP. This still counts as a
    // single line.
    WriteAll(root + "/src/deep/deeper/emoji.txt", "\xF0\x9F\x98\x80 PM_RESUME \xF0\x9F\x98\x80 PM_RESUME\n");
    // A tab before the match. The file sits in the second top-level folder, so more than one
    // branch of the walk contributes.
    WriteAll(root + "/docs/readme.md", "Nothing to see\n  AB_SUSPEND\tPM_RESUME\n");
    // A name without a dot, which the default "*.*" mask still has to select.
    WriteAll(root + "/docs/Makefile", "all: PM_RESUME\n");
    // The two hidden items. hiddenItemsFollowTheOption expects exactly these two to disappear when
    // hidden files are off.
    WriteAll(root + "/.hidden/secret.txt", "PM_RESUME\n");
    WriteAll(root + "/.dotfile", "PM_RESUME\n");
    FUtf16LE = root + "/docs/le.txt";
    FUtf16BE = root + "/docs/be.txt";
    // UTF-16 with CR LF breaks. The lowercase last line only matches when case is ignored.
    WriteAll(FUtf16LE, Utf16(QStringLiteral("PM_RESUME one\r\nX_SUSPEND two\r\npm_resume\r\n"), false));
    // Big-endian UTF-16 with an accented letter and a surrogate pair before the match.
    WriteAll(FUtf16BE, Utf16(QStringLiteral("caf\u00E9 \U0001F600 PM_RESUME\n"), true));
    FUnreadable = root + "/docs/locked.txt";
    WriteAll(FUnreadable, "PM_RESUME\n");
    // Empty permissions leave the file readable only to root. Both grep and the engine run as the
    // unprivileged user in countsEqualGrep, so both skip it alike.
    QFile::setPermissions(FUnreadable, QFileDevice::Permissions());
    // loop points back at src from inside it, and link.c is a second name for a.c. grep -r does
    // not follow symlinks found inside the tree, so the count comparison requires the engine
    // neither to loop nor to report either link.
    QVERIFY(QFile::link(root + "/src", root + "/src/deep/loop"));
    QVERIFY(QFile::link(root + "/src/a.c", root + "/docs/link.c"));
    // Opens the whole tree to group and others so the unprivileged user can read every file and
    // enter every folder, except the locked file. Symlinks are skipped, because setting
    // permissions on one would act on its target.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != FUnreadable && !it.fileInfo().isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup
                                            | (it.fileInfo().isDir() ? QFileDevice::ExeOther | QFileDevice::ExeGroup
                                                                     : QFileDevice::Permissions()));
    }
}

// Each row pairs engine options and masks with the grep flags meant to give the same per-file
// counts: -i for any case, -w for whole words, -E for expressions.
void TTestFilesSearch::countsEqualGrep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regEx");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<QStringList>("grepArgs");
    const QStringList all{QStringLiteral("--include=*")};
    QTest::newRow("literal, match case") << "PM_RESUME" << false << true << false << "*.*" << all;
    QTest::newRow("literal, any case") << "pm_resume" << false << false << false << "*.*" << (all + QStringList{"-i"});
    QTest::newRow("literal, whole words") << "PM_RESUME" << false << true << true << "*.*" << (all + QStringList{"-w"});
    QTest::newRow("expression, match case") << "[A-Z]+_SUSPEND" << true << true << false << "*.*"
                                            << (all + QStringList{"-E"});
    QTest::newRow("expression, any case") << "[a-z]+_suspend" << true << false << false << "*.*"
                                          << (all + QStringList{"-E", "-i"});
    QTest::newRow("expression without a literal") << "[DQ][A-Z]+_S" << true << true << false << "*.*"
                                                  << (all + QStringList{"-E"});
    // Several UTF-16 and .txt names match both masks. As --include does for grep, a file matched
    // twice must still be searched and counted once.
    QTest::newRow("two masks matching one file") << "PM_RESUME" << false << true << false << "*.txt;*e*"
                                                 << QStringList{"--include=*.txt", "--include=*e*"};
}

// grep runs recursively with -c over the shared tree. Its counts are corrected for the two UTF-16
// files, then compared with the engine's counts for the same text, options and masks.
void TTestFilesSearch::countsEqualGrep()
{
    QFETCH(QString, text);
    QFETCH(bool, regEx);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QString, masks);
    QFETCH(QStringList, grepArgs);
    std::map<QString, int> expected;
    {
        // As a user who may not read the locked file (root reads everything).
        TAsUser nobody(65534);
        // The search text follows "--", so a pattern starting with a dash is not read as an
        // option.
        const QByteArray grep = RunTool(QStringLiteral("grep"), grepArgs + QStringList{"-rc", "--", text, FTree.path()});
        for (const QByteArray& line : grep.split('\n')) {
            // Output lines read "path:count". Splitting at the last colon keeps any colon inside
            // the path. For example, ".../src/a.c:2" gives expected[".../src/a.c"] = 2, and lines
            // with a count of 0 are dropped as Counts drops them.
            const qsizetype colon = line.lastIndexOf(':');
            if (colon > 0 && line.mid(colon + 1).toInt() > 0)
                expected[QString::fromUtf8(line.left(colon))] = line.mid(colon + 1).toInt();
        }
        // grep reads UTF-16 as bytes: those two files are counted after iconv.
        for (const QString& path : {FUtf16LE, FUtf16BE}) {
            // The engine's own mask matcher decides whether a UTF-16 file is in scope, so the
            // correction applies only where grep's --include also let the file in.
            if (!TFileMasks(masks).Matches(QFileInfo(path).fileName()))
                continue;
            // iconv picks the byte order from the file's leading mark, so one call serves both
            // files.
            const QByteArray utf8 = RunTool(QStringLiteral("iconv"), {"-f", "UTF-16", "-t", "UTF-8", path});
            QStringList flags;
            // The --include arguments are dropped because this grep reads standard input and has
            // no file name to filter.
            for (const QString& arg : std::as_const(grepArgs))
                if (!arg.startsWith(QLatin1String("--include")))
                    flags << arg;
            const int count = RunTool(QStringLiteral("grep"), flags + QStringList{"-c", "--", text}, {}, utf8)
                                  .trimmed()
                                  .toInt();
            // Replaces grep's byte-based count for the file with the one counted from its UTF-8
            // form. A zero result leaves the file out entirely.
            expected.erase(path);
            if (count > 0)
                expected[path] = count;
        }
        TFileSearchOptions options;
        options.RegEx = regEx;
        options.MatchCase = matchCase;
        options.WholeWords = wholeWords;
        // Runs inside the same scope as TAsUser, so the engine sees the same unreadable file that
        // grep did.
        const auto results = SearchFiles(FTree.path(), text, options, masks);
        QCOMPARE(Counts(results), expected);
    }
    // Makes sure the tree produced hits for the row, so a comparison of two empty maps cannot
    // pass.
    QVERIFY(!expected.empty());
}

void TTestFilesSearch::unreadableFileIsReported()
{
    // Without this user switch the test would run as root, which reads everything, and no file
    // would come back unreadable.
    TAsUser nobody(65534);
    const auto results = SearchFiles(FTree.path(), QStringLiteral("PM_RESUME"), {});
    int unreadable = 0;
    for (const TFileSearchResult& r : results) {
        if (r.Unreadable) {
            ++unreadable;
            QCOMPARE(r.FileName, FUnreadable);
            QVERIFY(!r.Error.isEmpty());
        }
    }
    // Exactly one unreadable result: the locked file, reported with a non-empty error.
    QCOMPARE(unreadable, 1);
}

// Expected names are listed in byte order, so "Makefile" sorts before the lowercase names. Each
// row checks the order and that no file appears twice.
void TTestFilesSearch::masksListEachFileOnce_data()
{
    QTest::addColumn<QString>("masks");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two masks, each file once") << "*.txt;*.log" << QStringList{"a.log", "b.txt"};
    QTest::newRow("a file both masks match, once") << "*.txt;*.*" << QStringList{"Makefile", "a.log", "b.txt", "c.tar.gz"};
    QTest::newRow("*.* matches names without a dot") << "*.*" << QStringList{"Makefile", "a.log", "b.txt", "c.tar.gz"};
    // Blanks around each mask are trimmed, and "?" stands for exactly one character, so "b.txt"
    // matches but "a.log" is not picked up by any mask.
    QTest::newRow("question mark and blanks around masks") << " ?.txt ; *.gz" << QStringList{"b.txt", "c.tar.gz"};
    // Two empty masks select nothing at all, not every file.
    QTest::newRow("no mask, no file") << ";" << QStringList{};
}

void TTestFilesSearch::masksListEachFileOnce()
{
    QFETCH(QString, masks);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    for (const char* name : {"a.log", "b.txt", "Makefile", "c.tar.gz"})
        WriteAll(dir.filePath(QLatin1String(name)), "x\n");
    TVMFindFile finder;
    // The same folder listed twice, with an empty entry between, and a missing folder. The
    // expected names show duplicates collapse, and the missing folder adds nothing.
    finder.Directory = dir.path() + QStringLiteral(";;") + dir.path() + QStringLiteral("/missing");
    finder.Filter = masks;
    finder.Execute();
    QStringList got;
    for (const QString& file : std::as_const(finder.Files))
        got << QFileInfo(file).fileName();
    QCOMPARE(got, names);
}

// Runs the same search twice, differing only in the hidden-files option.
void TTestFilesSearch::hiddenItemsFollowTheOption()
{
    const auto shown = Counts(SearchFiles(FTree.path(), QStringLiteral("PM_RESUME"), {}, QStringLiteral("*.*"), true));
    const auto hidden = Counts(SearchFiles(FTree.path(), QStringLiteral("PM_RESUME"), {}, QStringLiteral("*.*"), false));
    QVERIFY(shown.count(FTree.path() + "/.hidden/secret.txt"));
    QVERIFY(shown.count(FTree.path() + "/.dotfile"));
    // Exactly two entries vanish, and no path left has a component starting with a dot.
    QCOMPARE(shown.size() - hidden.size(), size_t(2));
    for (const auto& [path, count] : hidden)
        QVERIFY2(!path.contains(QLatin1String("/.")), qPrintable(path));
}

// Each hit is written as line:column:Stop:context, all 1-based. Literal rows give Stop as 0, and
// expression rows give the match length.
void TTestFilesSearch::lineNumbersAndColumns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regEx");
    QTest::addColumn<bool>("wholeWords");
    // line:column:length:context of every hit
    QTest::addColumn<QStringList>("hits");
    // The lines are "a", "b x", "c", "x d x", "" and "x", because a lone CR also ends a line. So x
    // is found at 2:3, 4:1 and 6:1.
    QTest::newRow("CR, LF and CR LF all end lines") << QByteArray("a\rb x\r\nc\nx d x\n\nx") << "x" << false << false
                                                     << QStringList{"2:3:0:b x", "4:1:0:x d x", "6:1:0:x"};
    QTest::newRow("one hit per line, the first") << QByteArray("xx xx\n") << "xx" << false << false
                                                  << QStringList{"1:1:0:xx xx"};
    QTest::newRow("whole word: one letter inside a word, then alone") << QByteArray("bad a\n") << "a" << false << true
                                                                     << QStringList{"1:5:0:bad a"};
    QTest::newRow("whole word: underscore and digits join words") << QByteArray("a_b a1 b\n") << "b" << false << true
                                                                 << QStringList{"1:8:0:a_b a1 b"};
    // The emoji takes two UTF-16 units and é one, so x lands at column 4, not at a byte or
    // code-point position.
    QTest::newRow("columns count UTF-16 units") << QByteArray("\xF0\x9F\x98\x80\xC3\xA9x\n") << "x" << false << false
                                                << QStringList{"1:4:0:\U0001F600\u00E9x"};
    QTest::newRow("expression: start and length") << QByteArray("ab  cd\nabc\n") << "b\\s+c" << true << false
                                                  << QStringList{"1:2:4:ab  cd"};
    QTest::newRow("expression never spans lines") << QByteArray("ab\ncd\n") << "b\\s+c" << true << false << QStringList{};
    // The CR LF is part of the subject the expression sees, so the match is 3 units long, while
    // the context shows the line without its break.
    QTest::newRow("expression may end with the line break") << QByteArray("ab\r\ncd") << "b\\r\\n" << true << false
                                                            << QStringList{"1:2:3:ab"};
    QTest::newRow("end of line anchor") << QByteArray("ab\nb\nba\n") << "b$" << true << false
                                        << QStringList{"1:2:1:ab", "2:1:1:b"};
    QTest::newRow("subject edges: every line alone") << QByteArray("ab\nb\n") << "\\Ab" << true << false
                                                     << QStringList{"2:1:1:b"};
    // Case folding covers non-ASCII letters, so the search for é finds É.
    QTest::newRow("case ignored for non-ASCII letters") << QByteArray("CAF\xC3\x89\n") << "caf\u00E9" << false << false
                                                        << QStringList{"1:1:0:CAF\u00C9"};
}

void TTestFilesSearch::lineNumbersAndColumns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, regEx);
    QFETCH(bool, wholeWords);
    QFETCH(QStringList, hits);
    TFileSearchOptions options;
    options.RegEx = regEx;
    options.WholeWords = wholeWords;
    // Greedy is switched on here. The expression rows' lengths above depend on this setting.
    options.Greedy = true;
    TLineMatcher matcher(text, options);
    // A pattern that fails to compile stops the row and shows the matcher's message.
    QVERIFY2(!matcher.Error().IsError(), qPrintable(matcher.Error().Message));
    TFileSearchResult result;
    SearchFileBytes(bytes, matcher, false, result);
    QStringList got;
    for (const TFileHitEntry& hit : result.Hits)
        got << QStringLiteral("%1:%2:%3:%4").arg(hit.LineNum).arg(hit.Start).arg(hit.Stop).arg(hit.Context);
    QCOMPARE(got, hits);
    // A document's text gives the same hits as the file.
    TLineMatcher again(text, options);
    // The in-document path must agree with the file path on hit count for every row.
    QCOMPARE(int(FindHitsInText(bytes, again).size()), hits.size());
}

void TTestFilesSearch::hostileInputs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regEx");
    // A single 4 MiB line with no break. A partial "NEEDL" at 1 MiB must not match, and the full
    // word at 3 MiB must, giving 1 hit.
    QByteArray huge(4 << 20, 'a');
    huge.replace(1 << 20, 5, "NEEDL");
    huge.replace(3 << 20, 6, "NEEDLE");
    QByteArray manyLines;
    // 200,000 lines with NEEDLE on every 1,000th, so 200 hits are expected.
    for (int i = 0; i < 200000; ++i)
        manyLines += i % 1000 == 0 ? "NEEDLE\n" : "\n";
    QTest::newRow("one huge line") << huge << "NEEDLE" << false;
    QTest::newRow("one huge line, expression") << huge << "NEE+DLE" << true;
    QTest::newRow("many short lines") << manyLines << "NEEDLE" << false;
    // The explicit length of 25 keeps the embedded NUL bytes, which would otherwise end the
    // literal early.
    QTest::newRow("NUL bytes") << QByteArray("NEEDLE\0\0NEEDLE\n\0\nx NEEDLE", 25) << "NEEDLE" << false;
    QTest::newRow("invalid UTF-8") << QByteArray("\xC3\x28 NEEDLE \xE2\x82\nNEEDLE\xFF\xFE\n\xF0\x28\x8C\xBC") << "NEEDLE" << false;
    QTest::newRow("invalid UTF-8, expression with dot") << QByteArray("\xC3\x28 N.EDLE\n\xE2 NEEDLE\xFF\n") << "N.EDLE" << true;
    QTest::newRow("empty file") << QByteArray() << "NEEDLE" << false;
    QTest::newRow("only line breaks") << QByteArray("\r\r\n\n\r") << "NEEDLE" << true;
    // The mark and six characters take 14 bytes, and the 15th is a lone byte. Even-length UTF-16
    // is cut short by one byte.
    QTest::newRow("truncated UTF-16") << QByteArray("\xFF\xFEN\0E\0E\0D\0L\0E\0\n", 15) << "NEEDLE" << false;
}

// Each row's bytes are written to a file and searched through TFilesSearch. The result is compared
// with grep, except for UTF-16, which grep reads as bytes and whose count of 1 is set by hand.
void TTestFilesSearch::hostileInputs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, regEx);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    WriteAll(path, bytes);
    int expected = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        expected = 1;
    } else {
        // Without CR bytes grep's lines are ours; with them every CR starts a line.
        QByteArray asLf = bytes;
        // Mapping CR LF and lone CR to LF gives grep the same lines the engine splits on.
        // Otherwise a CR-only file would be one line to grep.
        asLf.replace("\r\n", "\n").replace('\r', '\n');
        WriteAll(path + ".lf", asLf);
        // -a makes grep count NUL-bearing data as text rather than printing a binary-match note,
        // and -F keeps the literal rows free of expression syntax.
        expected = RunTool(QStringLiteral("grep"), {"-ac", regEx ? "-E" : "-F", "--", text, path + ".lf"}).trimmed().toInt();
    }
    TFileSearchOptions options;
    options.RegEx = regEx;
    options.MatchCase = true;
    TFilesSearch search(text, options);
    search.SetFiles({path});
    const auto results = search.Run();
    const int hits = results.empty() ? 0 : int(results[0].Hits.size());
    QCOMPARE(hits, expected);
    for (const TFileSearchResult& r : results)
        for (const TFileHitEntry& hit : r.Hits) {
            // Even on the 4 MiB line, each context stays within 2000 characters and still contains
            // part of the needle.
            QVERIFY(hit.Context.size() <= 2000);
            QVERIFY(hit.Context.contains(QLatin1String("N")));
        }
}

// Each row gives the engine's find/replace pair with the sed script meant to produce the same
// bytes. $n in the engine corresponds to \n in sed's basic expressions.
void TTestFilesSearch::replaceEqualsSed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaceWith");
    QTest::addColumn<bool>("regEx");
    QTest::addColumn<QString>("sedScript");
    QTest::newRow("literal") << "foo_bar" << "qux" << false << "s/foo_bar/qux/g";
    QTest::newRow("literal that grows the line") << "ab" << "abab" << false << "s/ab/abab/g";
    QTest::newRow("literal to nothing") << "zz" << "" << false << "s/zz//g";
    QTest::newRow("expression with groups") << "([a-z]+)_([0-9]+)" << "$2-$1" << true
                                            << "s/\\([a-z]\\+\\)_\\([0-9]\\+\\)/\\2-\\1/g";
    // In the engine's replacement, "\n" becomes the file's own line break. sed inserts a newline
    // there, and the two agree because every generated file uses LF.
    QTest::newRow("expression with a line break in the replacement") << "END" << "E\\nD" << true
                                                                     << "s/END/E\\nD/g";
}

// Builds two identical trees of 1,000 generated files, rewrites one with sed and the other with
// the engine, then requires every file to match byte for byte.
void TTestFilesSearch::replaceEqualsSed()
{
    QFETCH(QString, text);
    QFETCH(QString, replaceWith);
    QFETCH(bool, regEx);
    QFETCH(QString, sedScript);
    // 1,000 ASCII files with LF breaks (the "\n" row keeps them LF so that sed's newline is the
    // file's line break), some words to replace on most lines.
    // In memory where there is a memory file system: on a journalling disk, removing 2,000 files
    // just replaced through a rename waits seconds for their data to reach the disk.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/quill-fif-XXXXXX"));
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString theirs = dir.filePath(QStringLiteral("sed"));
    // A fixed seed makes the generated files the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(26);
    const char* words[] = {"foo_bar", "ab", "zz", "abc_12", "x_9", "END", "word", "foo", "bar", "a_b_1", "zzz", "aab"};
    for (int i = 0; i < 1000; ++i) {
        const QString sub = QStringLiteral("/d%1/").arg(i % 17);
        QDir().mkpath(ours + sub);
        QDir().mkpath(theirs + sub);
        QByteArray bytes;
        // Up to 39 lines of up to 11 words each, separated by a space or, one time in five, a tab.
        // Zero-line, empty files occur too.
        const int lines = int(random.bounded(40));
        for (int l = 0; l < lines; ++l) {
            const int n = int(random.bounded(12));
            for (int w = 0; w < n; ++w)
                bytes += QByteArray(words[random.bounded(12)]) + (random.bounded(5) ? " " : "\t");
            // The last line ends with a break only half the time, so both sed and the engine are
            // checked on a file without a final LF.
            if (l + 1 < lines || random.bounded(2))
                bytes += '\n';
        }
        const QString name = QStringLiteral("f%1.txt").arg(i);
        WriteAll(ours + sub + name, bytes);
        WriteAll(theirs + sub + name, bytes);
    }
    // "+" hands sed many files per run. -i rewrites each in place, with the row's script applied
    // on every line.
    RunTool(QStringLiteral("find"), {theirs, "-type", "f", "-exec", "sed", "-i", sedScript, "{}", "+"});
    TVMFindFile finder;
    finder.Directory = ours;
    finder.Recurse = true;
    TFileSearchOptions options;
    options.RegEx = regEx;
    options.MatchCase = true;
    options.Greedy = true;
    TFilesSearch search(text, options, true, replaceWith);
    search.SetFolders(finder);
    // Writes go straight into the files through PlainWriter.
    search.SetWriter(PlainWriter);
    const auto results = search.Run();
    QVERIFY(!results.empty());
    int differing = 0;
    QDirIterator it(theirs, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString reference = it.next();
        // Maps each reference file to its twin by swapping the tree prefix.
        const QString mine = ours + reference.mid(theirs.size());
        ++files;
        if (ReadAll(mine) != ReadAll(reference)) {
            // Prints at most the first two differing files, each cut to 200 bytes, so a broken run
            // does not flood the log.
            if (++differing < 3)
                qWarning() << mine << ReadAll(mine).left(200) << ReadAll(reference).left(200);
        }
    }
    // Guards the comparison: all 1,000 generated files must be found and compared.
    QCOMPARE(files, 1000);
    QCOMPARE(differing, 0);
}

// Each row shows only the replaced words changing, while the signature, line breaks, invalid
// bytes, characters outside the BMP and the file's encoding come through unchanged.
void TTestFilesSearch::replaceKeepsEveryOtherByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaceWith");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("UTF-8 signature, CR LF, invalid bytes, outside the BMP")
        << QByteArray("\xEF\xBB\xBFold \xF0\x9F\x98\x80 \xC3\r\nold\xFF\r\n") << "old" << "n\u00E9w"
        << QByteArray("\xEF\xBB\xBFn\xC3\xA9w \xF0\x9F\x98\x80 \xC3\r\nn\xC3\xA9w\xFF\r\n");
    // A file that is not valid UTF-8 keeps its single-byte form: the replacement's é is written as
    // the same one byte the file already uses for it.
    QTest::newRow("ANSI stays ANSI") << QByteArray("caf\xE9 old\n\x81old\x8D\n") << "old" << "n\u00E9w"
                                     << QByteArray("caf\xE9 n\xE9w\n\x81n\xE9w\x8D\n");
    QTest::newRow("ANSI text found by its decoded form") << QByteArray("caf\xE9 x\n") << "caf\u00E9" << "tea"
                                                         << QByteArray("tea x\n");
    // The odd trailing byte after the UTF-16 text must survive the rewrite.
    QTest::newRow("UTF-16 LE with an odd last byte") << Utf16(QStringLiteral("a old \U0001F600\nold"), false) + "\x01"
                                                     << "old" << "new"
                                                     << Utf16(QStringLiteral("a new \U0001F600\nnew"), false) + "\x01";
    QTest::newRow("UTF-16 BE") << Utf16(QStringLiteral("old\r\n"), true) << "old" << "\u20AC"
                               << Utf16(QStringLiteral("\u20AC\r\n"), true);
    QTest::newRow("invalid UTF-8 after a signature is kept byte for byte")
        << QByteArray("\xEF\xBB\xBF\xE9 old\n") << "old" << "new" << QByteArray("\xEF\xBB\xBF\xE9 new\n");
}

void TTestFilesSearch::replaceKeepsEveryOtherByte()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QString, replaceWith);
    QFETCH(QByteArray, after);
    // Default options with a replacement text, so matching is by literal text.
    TLineMatcher matcher(text, {}, replaceWith);
    TFileSearchResult result;
    SearchFileBytes(before, matcher, true, result);
    QVERIFY2(result.Error.isEmpty(), qPrintable(result.Error));
    QVERIFY(result.Changed);
    QCOMPARE(result.NewBytes, after);
}

// In replace mode, every replaced occurrence counts as a hit, not one per line. This is why the
// first row expects 3 hits on a single line.
void TTestFilesSearch::replaceEdgeCases_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaceWith");
    QTest::addColumn<bool>("regEx");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("count");
    // Matches are taken left to right without overlap, and the inserted text is not scanned again:
    // three "a" become six, with 3 replacements.
    QTest::newRow("a letter doubled in a line of three ends") << QByteArray("aaa\n") << "a" << "aa" << false << false
                                                              << QByteArray("aaaaaa\n") << 3;
    // Only the standalone "a" at each end counts as a word. "ab" and "a_" are parts of larger
    // words.
    QTest::newRow("whole words skip parts of words") << QByteArray("a ab a_ a\n") << "a" << "X" << false << true
                                                     << QByteArray("X ab a_ X\n") << 2;
    QTest::newRow("any case") << QByteArray("Old OLD old\n") << "old" << "new" << false << false
                              << QByteArray("new new new\n") << 3;
    QTest::newRow("$1 is the first group") << QByteArray("k=v\n") << "(\\w)=(\\w)" << "$2=$1" << true << false
                                           << QByteArray("v=k\n") << 1;
    // $0 inserts the whole match and \$ a literal dollar, so "b" becomes "[b$]".
    QTest::newRow("$0 and an escaped dollar") << QByteArray("ab\n") << "b" << "[$0\\$]" << true << false
                                              << QByteArray("a[b$]\n") << 1;
    // The file uses CR LF, so "\n" in the replacement is written as CR LF.
    QTest::newRow("\\n is the file's own line break") << QByteArray("a;b\r\nc\r\n") << ";" << "\\n" << true << false
                                                      << QByteArray("a\r\nb\r\nc\r\n") << 1;
    // The empty matches at offsets 0, 1 and 2 are each replaced once, then the search moves one
    // character on, giving "-a-b-" with 3 replacements.
    QTest::newRow("empty matches are replaced, one character on") << QByteArray("ab\n") << "x*" << "-" << true << false
                                                                   << QByteArray("-a-b-\n") << 3;
    // "^" matches once per line, and the replacement goes before each line's first character.
    QTest::newRow("start of line anchor") << QByteArray("a\nb\n") << "^" << "> " << true << false
                                          << QByteArray("> a\n> b\n") << 2;
}

void TTestFilesSearch::replaceEdgeCases()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QString, replaceWith);
    QFETCH(bool, regEx);
    QFETCH(bool, wholeWords);
    QFETCH(QByteArray, after);
    QFETCH(int, count);
    TFileSearchOptions options;
    options.RegEx = regEx;
    options.WholeWords = wholeWords;
    TLineMatcher matcher(text, options, replaceWith);
    TFileSearchResult result;
    SearchFileBytes(before, matcher, true, result);
    QCOMPARE(result.NewBytes, after);
    QCOMPARE(result.Replacements, count);
    QCOMPARE(int(result.Hits.size()), count);
}

// Four files must each come back with their own outcome: a read-only file, a single-byte file that
// cannot take the replacement, a binary, and a plain file that is rewritten.
void TTestFilesSearch::replaceLeavesReadOnlyAndUnfitFilesAlone()
{
    QTemporaryDir dir;
    // Group and others get write access to the folder, because the replace runs as an unprivileged
    // user.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther
                                          | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                          | QFileDevice::WriteGroup);
    const QString readOnly = dir.filePath(QStringLiteral("ro.txt"));
    const QString ansi = dir.filePath(QStringLiteral("ansi.txt"));
    const QString binary = dir.filePath(QStringLiteral("bin.dat"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    WriteAll(readOnly, "old\n");
    WriteAll(ansi, "caf\xE9 old\n");
    WriteAll(binary, QByteArray("\x01\x02old\0", 6));
    WriteAll(plain, "old\n");
    // Read-only even for the owner. Running as the unprivileged user means the write bits are
    // enforced, which they would not be for root.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    for (const QString& f : {ansi, binary, plain})
        QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::ReadOther | QFileDevice::WriteOther
                                     | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    TAsUser nobody(65534);
    // The replacement is a character the single-byte file cannot encode. That file must refuse
    // with an encoding error, while the plain UTF-8 file accepts it.
    TFilesSearch search(QStringLiteral("old"), {}, true, QStringLiteral("\u4E2D"));
    search.SetFiles({readOnly, ansi, binary, plain});
    search.SetWriter(PlainWriter);
    const auto results = search.Run();
    // Results come back in the order the files were given, one for each file.
    QCOMPARE(int(results.size()), 4);
    QVERIFY(results[0].ReadOnly);
    QVERIFY(!results[0].Changed);
    QCOMPARE(results[0].Hits.size(), size_t(1)); // listed, not changed
    QVERIFY(!results[1].Changed);
    QVERIFY(results[1].Error.contains(QLatin1String("encoding")));
    QVERIFY(!results[2].Changed);
    QVERIFY(!results[2].Error.isEmpty());
    QVERIFY(results[3].Changed);
    // Every refused file keeps its original bytes on disk.
    QCOMPARE(ReadAll(readOnly), QByteArray("old\n"));
    QCOMPARE(ReadAll(ansi), QByteArray("caf\xE9 old\n"));
    QCOMPARE(ReadAll(binary), QByteArray("\x01\x02old\0", 6));
    QCOMPARE(ReadAll(plain), QByteArray("\xE4\xB8\xAD\n"));
}

void TTestFilesSearch::largeFilesAreSkippedWithAReport()
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    // 5,006 bytes against a 4,096-byte limit. The big file is reported as unreadable with a
    // "larger" message and no hits, while the small one is still searched.
    WriteAll(big, QByteArray(5000, 'x') + "NEEDLE\n");
    WriteAll(small, "NEEDLE\n");
    TFilesSearch search(QStringLiteral("NEEDLE"), {});
    search.SetFiles({big, small});
    search.SetMaxFileSize(4096);
    const auto results = search.Run();
    QCOMPARE(int(results.size()), 2);
    QVERIFY(results[0].Unreadable);
    QVERIFY(results[0].Error.contains(QLatin1String("larger")));
    QVERIFY(results[0].Hits.empty());
    QCOMPARE(results[1].Hits.size(), size_t(1));
}

// Cancelling part-way must keep every result already produced. What was taken before and after the
// cancel must add up to FilesProcessed, in rising Index order.
void TTestFilesSearch::cancelKeepsWhatWasFound()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 300; ++i) {
        files << dir.filePath(QStringLiteral("f%1.txt").arg(i));
        WriteAll(files.last(), "NEEDLE\n");
    }
    TFilesSearch search(QStringLiteral("NEEDLE"), {});
    search.SetFiles(files);
    search.SetThreadCount(2);
    // Start returns at once. The loop polls TakeResults until something arrives or the run ends,
    // so Cancel lands mid-run in most cases.
    search.Start();
    std::vector<TFileSearchResult> got;
    while (got.empty() && !search.Finished()) {
        for (auto& r : search.TakeResults())
            got.push_back(std::move(r));
    }
    search.Cancel();
    // Wait returns after the workers have stopped. Only then are the remaining results drained, so
    // none can arrive after the final count.
    search.Wait();
    QVERIFY(search.Canceled());
    for (auto& r : search.TakeResults())
        got.push_back(std::move(r));
    QVERIFY(!got.empty());
    QCOMPARE(int(got.size()), search.FilesProcessed());
    // Indices rise strictly across both batches, so results are handed over in file order and none
    // is duplicated.
    for (size_t i = 1; i < got.size(); ++i)
        QVERIFY(got[i - 1].Index < got[i].Index);
}

// Positions are UTF-16 offsets into the whole text. With é at 0, a space at 1 and "old" at 2, the
// first hit spans 2 to 5. After the line break at 5 and the emoji at 6 to 7, the second spans 8 to
// 11.
void TTestFilesSearch::documentReplaceHitsAreEditorPositions()
{
    // "é" and the emoji take one and two UTF-16 units.
    const QByteArray utf8("\xC3\xA9 old\n\xF0\x9F\x98\x80old");
    TLineMatcher matcher(QStringLiteral("old"), {}, QStringLiteral("new"));
    const auto hits = ReplaceHitsInText(utf8, matcher, "\n");
    QCOMPARE(int(hits.size()), 2);
    QCOMPARE(hits[0], (TTextHit{2, 5, QStringLiteral("new")}));
    QCOMPARE(hits[1], (TTextHit{8, 11, QStringLiteral("new")}));
}

// The expected captions pin singular and plural wording and the exact blanks. When nothing was
// found, no blank follows the processed count, so " - Unable" sits right after the parenthesis.
void TTestFilesSearch::captions_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("processed");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one hit") << false << 1 << 1 << 1 << 0 << " - 1 occurrence in 1 file (1 file processed) ";
    QTest::newRow("hits in one file") << false << 4 << 1 << 9 << 0 << " - 4 occurrences in 1 file (9 files processed) ";
    QTest::newRow("hits in files, one unreadable")
        << false << 4 << 2 << 9 << 1 << " - 4 occurrences in 2 files (9 files processed)  - Unable to open 1 file";
    QTest::newRow("none, two unreadable") << false << 0 << 0 << 3 << 2
                                          << " - No occurrences found (3 files processed) - Unable to open 2 files";
    QTest::newRow("replacements") << true << 7 << 3 << 5 << 0 << " - 7 replacements in 3 files (5 files processed) ";
    QTest::newRow("no replacements") << true << 0 << 0 << 1 << 0 << " - No replacements done (1 file processed) ";
}

void TTestFilesSearch::captions()
{
    QFETCH(bool, replace);
    QFETCH(int, hits);
    QFETCH(int, files);
    QFETCH(int, processed);
    QFETCH(int, unreadable);
    QFETCH(QString, summary);
    QCOMPARE(RunSummary(replace, hits, files, processed, unreadable), summary);
}

void TTestFilesSearch::transferTextAndXml()
{
    // Builds one run with one file and one hit, then checks both the text transfer and the XML
    // export.
    TSearchResults results;
    TSearchRunInfo run;
    run.FindText = QStringLiteral("say \"hi\"");
    TSearchNode* root = results.AddRoot(run);
    root->Data.Text += RunSummary(false, 1, 1, 1, 0);
    TSearchNode* file = results.AddFile(root, QStringLiteral("/tmp/a&b/x.txt"));
    TFileHitEntry hit;
    hit.LineNum = 3;
    hit.Start = 1;
    hit.Context = QStringLiteral("if (a < b && c) say \"hi\"");
    results.AddHit(file, hit, run);
    // The double quotes in the search text appear as single quotes in the caption, while the hit's
    // context keeps its double quotes.
    QCOMPARE(TransferText(results, QStringLiteral("1/2/26 10:00:00")),
             QStringLiteral("Quillory Search Results (1/2/26 10:00:00)\n"
                            "  Search for 'say 'hi'' - 1 occurrence in 1 file (1 file processed) \n"
                            "    /tmp/a&b/x.txt (1)\n"
                            "      Line 3: if (a < b && c) say \"hi\"\n"));
    const QString xml = QString::fromUtf8(ExportXml(results, QStringLiteral("1/2/26")));
    // In the XML, single quotes become &#39;, & becomes &amp;, < becomes &lt; and double quotes
    // become &quot;. The file element's opening tag is followed by CR LF.
    QVERIFY(xml.contains(QLatin1String("<Search Details=\"Search for &#39;say &#39;hi&#39;&#39;")));
    QVERIFY(xml.contains(QLatin1String("Path=\"/tmp/a&amp;b/x.txt\" >\r\n")));
    QVERIFY(xml.contains(QLatin1String("<Result Line=\"3\" Context=\"if (a &lt; b &amp;&amp; c) say &quot;hi&quot;\" />")));
    // Removing a file entry removes its hits; the root caption stays.
    const QString caption = root->Data.Text;
    // Removing the file node takes its hit with it and leaves the root's caption as it was.
    results.Remove(file);
    QVERIFY(root->Children.empty());
    QCOMPARE(root->Data.Text, caption);
}

void TTestFilesSearch::xmlIsWellFormed()
{
    // Every hostile text at once: markup, quotes, control characters, a lone surrogate, text
    // outside the BMP and a path with an ampersand.
    TSearchResults results;
    TSearchRunInfo run;
    // The search text holds every markup character. The replacement "]]>" would end a CDATA
    // section if one were written.
    run.FindText = QStringLiteral("<&\"'>");
    run.Replace = true;
    run.ReplaceWith = QStringLiteral("]]>");
    TSearchNode* root = results.AddRoot(run);
    TSearchNode* file = results.AddFile(root, QStringLiteral("/a&b/<c>\"d'.txt"));
    TFileHitEntry hit;
    hit.LineNum = 1;
    // A control byte and a lone surrogate, which XML cannot carry, next to tab, CR, markup and
    // text outside the BMP. The read-back below expects U+FFFD for the first two and everything
    // else unchanged.
    hit.Context = QStringLiteral("x\x01y\tz") + QChar(0xD800) + QStringLiteral("\U0001F600 <&\"'> \u00E9\r");
    results.AddHit(file, hit, run);
    // Two identical hits, so the export writes more than one Result element under the same file.
    results.AddHit(file, hit, run);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Search Results.xml"));
    // The date text itself carries markup characters, so it is escaped too.
    WriteAll(path, ExportXml(results, QStringLiteral("1/2/26 <10:00>")));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    QVERIFY2(lint.waitForStarted(), "xmllint is missing (scripts/install-deps.sh installs libxml2-utils)");
    lint.waitForFinished();
    // xmllint --noout prints nothing on success. A non-zero exit code fails the test with its
    // error text.
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    // And it reads back to the texts that went in.
    QByteArray context = RunTool(QStringLiteral("xmllint"), {"--xpath", "string(//Result[1]/@Context)", path});
    // xmllint ends its output with a line break, which is not part of the attribute.
    context.chop(1); // the tool's own line break
    QCOMPARE(QString::fromUtf8(context), QStringLiteral("x\uFFFDy\tz\uFFFD\U0001F600 <&\"'> \u00E9\r"));
}

QUILL_CORE_TEST_MAIN(TTestFilesSearch)
#include "tst_files_search.moc"
