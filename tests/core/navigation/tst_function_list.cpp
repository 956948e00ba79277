// The function list: every shipped syntax with a "Functions" expression finds the functions of a
// small sample, the naming rules, upkeep after edits, filtering, sorting and navigation lookups.
#include "quill_test.h"

#include "core/language/syntax_file.h"
#include "core/navigation/function_list.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString ShippedDir()
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/../../data/syntax");
}

// With shown false this lists every entry's name in scan order; with shown true it follows
// ProcList, whose ints index Entries, so filtering and sorting show up in the result.
QStringList Names(const TFunctionList& list, bool shown = false)
{
    QStringList out;
    if (shown)
        for (int i : list.ProcList())
            out << list.Entries()[std::size_t(i)].FunctionName;
    else
        for (const TFunctionEntry& e : list.Entries())
            out << e.FunctionName;
    return out;
}

// Paragraph of each entry in entry order, so the edit tests can compare positions as well as names
// against a fresh scan.
QList<int> Paragraphs(const TFunctionList& list)
{
    QList<int> out;
    for (const TFunctionEntry& e : list.Entries())
        out << e.Paragraph;
    return out;
}

// A list over a small C-like text: functions are lines that start with "fn ".
TFunctionList SimpleList(TStringListSource& source, const QString& subs = QStringLiteral("\\1"))
{
    TFunctionList list;
    // Group 1 is \w*, so it may be empty: "fn (x)" still matches with an empty name, which the
    // blank-substitution naming row relies on.
    list.SetExpression(QStringLiteral("^fn[ \\t]+(\\w*)"), subs);
    list.ScanAll(source);
    return list;
}

} // namespace

class TFunctionListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shippedSyntaxListsSample_data();
    void shippedSyntaxListsSample();
    void everyShippedExpressionIsCovered();
    void naming_data();
    void naming();
    void longParagraphsAndBadExpressions();
    void editsKeepTheListUpToDate();
    void editsEqualAFreshScan_data();
    void editsEqualAFreshScan();
    void backgroundScanMeetsEdits();
    void filterAndSort();
    void currentNextPrevious();
};

// Each row names a shipped syntax file, a sample whose lines are split at '\n', and every function
// name expected from it in line order.
void TFunctionListTest::shippedSyntaxListsSample_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("names");
    auto row = [](const char* file, const char* sample, QStringList names) {
        QTest::newRow(file) << QString::fromLatin1(file) << QString::fromUtf8(sample) << names;
    };
    // Labels, proc lines and dotted local labels are all listed; the instruction line and the
    // section line are not.
    row("asm.sdf", "section .text\nmain:\n  mov eax, 1\nhelper proc\n  ret\n.loop2:\n", {"main", "helper", ".loop2"});
    row("batch.sdf", "@echo off\ncall :setup\n:setup\nset X=1\n:clean-up\n", {"setup", "clean-up"});
    // The "if" line and the call in the global initializer must not be taken for functions; only
    // the two definitions count.
    row("c.sdf",
        "#include <stdio.h>\nstatic int add(int a, int b)\n{\n    if (a) return b;\n    return a + b;\n}\n"
        "void print_it(const char *s) {\n    printf(\"%s\", s);\n}\nint x = max(1, 2);\n",
        {"add", "print_it"});
    row("cmake.sdf", "cmake_minimum_required(VERSION 3.16)\nfunction(add_tool name)\nendfunction()\nmacro(my-macro)\n",
        {"add_tool", "my-macro"});
    // The while and for lines and the indented call are excluded, while a qualified name and a
    // destructor keep their "Widget::" part.
    row("cpp.sdf",
        "namespace n {\nint Widget::size() const\n{\n    while (x) {}\n    return 1;\n}\n"
        "Widget::~Widget()\n{\n}\nstd::vector<int> make_list(int n) {\n    for (int i = 0; i < n; ++i)\n"
        "        call(i);\n}\n",
        {"Widget::size", "Widget::~Widget", "make_list"});
    row("csharp.sdf",
        "public class Shop\n{\n    public static int Total(int a)\n    {\n        if (a > 0)\n"
        "            return a;\n    }\n    private async Task<string> LoadAsync(string id)\n",
        {"Total", "LoadAsync"});
    row("css.sdf", "body {\n  margin: 0;\n}\n.nav a:hover, .nav a:focus {\n  color: red;\n}\n",
        {"body", ".nav a:hover, .nav a:focus"});
    // The "diff --git" header and the "+++" line each give an entry, while the "---" line gives
    // none.
    row("diff.sdf", "diff --git a/x.c b/x.c\nindex 1..2\n--- a/x.c\n+++ b/x.c\n@@ -1 +1 @@\n-a\n+b\n",
        {"a/x.c b/x.c", "b/x.c"});
    row("go.sdf", "package main\nfunc main() {\n}\nfunc (s *Server) Serve(x int) error {\n}\n", {"main", "Serve"});
    row("html.sdf", "<html><body>\n<h1>Welcome</h1>\n<p>text</p>\n<h2 class=\"x\">Details</h2>\n",
        {"Welcome", "Details"});
    row("ini.sdf", "; settings\n[General]\nKey=1\n  [Second Part]\n", {"General", "Second Part"});
    row("java.sdf",
        "public class App {\n    public static void main(String[] args) {\n        if (x) {\n"
        "        }\n    }\n    private List<String> names(int n) {\n    }\n}\n",
        {"main", "names"});
    row("javascript.sdf",
        "function start() {\n}\nexport async function load(url) {\n}\nconst add = (a, b) => a + b;\n"
        "let x = 5;\n",
        {"start", "load", "add"});
    row("lua.sdf", "local function helper(x)\nend\nfunction M.run(a)\nend\nprint(1)\n", {"helper", "M.run"});
    row("makefile.sdf", "CC = gcc\nall: app\napp: main.o\n\t$(CC) -o app main.o\nX := 1\n", {"all", "app"});
    // Markdown headings keep their leading hashes, but the closing hashes of "## Part two ##" are
    // dropped.
    row("markdown.sdf", "# Title\n\nSome text\n## Part two ##\n", {"# Title", "## Part two"});
    row("pascal.sdf",
        "unit U;\nprocedure DoIt;\nbegin\nend;\nFUNCTION Sum(A, B: Integer): Integer;\n"
        "constructor TForm.Create(AOwner: TComponent);\n",
        {"DoIt", "Sum", "TForm.Create"});
    row("perl.sdf", "use strict;\nsub greet {\n}\nsub Util::trim {\n}\n", {"greet", "Util::trim"});
    row("php.sdf", "<?php\nfunction helper($a) {\n}\nclass A {\n    public static function &make() {\n    }\n}\n",
        {"helper", "make"});
    row("powershell.sdf", "function Get-Thing {\n}\nFilter Only-Odd {\n}\n$x = 1\n", {"Get-Thing", "Only-Odd"});
    row("python.sdf", "import os\nclass Shape:\n    def area(self):\n        pass\nasync def fetch(url):\n    pass\n",
        {"Shape", "area", "fetch"});
    row("ruby.sdf", "module Shop\n  class Cart\n    def total?\n    end\n  end\nend\n", {"Shop", "Cart", "total?"});
    row("rust.sdf", "fn main() {\n}\npub(crate) async fn fetch(u: &str) {\n}\nlet f = 1;\n", {"main", "fetch"});
    row("shell.sdf", "#!/bin/sh\nsetup() {\n  echo hi\n}\nfunction clean-all () {\n}\n", {"setup", "clean-all"});
    row("sql.sdf",
        "SELECT 1;\nCREATE TABLE users (id INT);\ncreate or replace view v_users as select 1;\n"
        "CREATE FUNCTION IF NOT EXISTS calc()\n",
        {"users", "v_users", "calc"});
    row("typescript.sdf", "export function parse(s: string): number {\n}\nconst run = async () => {\n};\n",
        {"parse", "run"});
    row("vb.sdf", "Module M\n  Public Sub Main()\n  End Sub\n  Private Function Add(a As Integer) As Integer\n",
        {"Main", "Add"});
    // Only elements with an id attribute are listed, named by element and id; the element with a
    // name attribute is not.
    row("xml.sdf", "<root>\n  <item id=\"first\">\n  <item name=\"x\"/>\n  <group id=\"g2\" />\n", {"item first", "group g2"});
    // Only unindented keys count, so the nested "web" and "image" keys are left out.
    row("yaml.sdf", "name: app\nservices:\n  web:\n    image: x\nlast key:\n", {"name", "services", "last key"});
}

void TFunctionListTest::shippedSyntaxListsSample()
{
    QFETCH(QString, file);
    QFETCH(QString, sample);
    QFETCH(QStringList, names);
    TSyntaxCache cache;
    // The syntax is loaded with default colours and an empty third argument into a fresh cache,
    // and the result carries an error text on failure.
    const TSyntaxLoadResult r = LoadSyntaxFile(ShippedDir() + u'/' + file, TSyntaxColors(), QString(), cache);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    const TSyntaxInfo info = TSyntaxInfo::FromCache(cache);
    TFunctionList list;
    list.SetExpression(info.Functions, info.FunctionSubs);
    // HasExpression is false when the expression from the syntax file fails to compile, and the
    // message names the file.
    QVERIFY2(list.HasExpression(), qPrintable(file + QStringLiteral(": the expression does not compile")));
    TStringListSource source(sample.split(u'\n'));
    list.ScanAll(source);
    QCOMPARE(Names(list), names);
}

void TFunctionListTest::everyShippedExpressionIsCovered()
{
    // A syntax file that gains a "Functions" expression gets a row above.
    const QStringList covered = {"asm.sdf", "batch.sdf", "c.sdf", "cmake.sdf", "cpp.sdf", "csharp.sdf", "css.sdf",
                                 "diff.sdf", "go.sdf", "html.sdf", "ini.sdf", "java.sdf", "javascript.sdf", "lua.sdf",
                                 "makefile.sdf", "markdown.sdf", "pascal.sdf", "perl.sdf", "php.sdf", "powershell.sdf",
                                 "python.sdf", "ruby.sdf", "rust.sdf", "shell.sdf", "sql.sdf", "typescript.sdf",
                                 "vb.sdf", "xml.sdf", "yaml.sdf"};
    // The emptiness check below keeps a wrong fixtures folder from passing with no files at all.
    const QStringList files = QDir(ShippedDir()).entryList({QStringLiteral("*.sdf")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
        TSyntaxCache cache;
        QVERIFY(LoadSyntaxFile(ShippedDir() + u'/' + file, TSyntaxColors(), QString(), cache).Ok);
        // Syntax files without a "Functions" expression need no row; any file that has one but is
        // missing from the covered list fails here.
        if (!TSyntaxInfo::FromCache(cache).Functions.isEmpty())
            QVERIFY2(covered.contains(file), qPrintable(file));
    }
}

void TFunctionListTest::naming_data()
{
    QTest::addColumn<QString>("subs");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    // The whole line is used when no substitution is given, with the trailing blanks and tab
    // trimmed but the doubled inner blank kept.
    QTest::newRow("no substitution: the whole line, trimmed") << "" << "fn  alpha(x)  \t" << "fn  alpha(x)";
    QTest::newRow("group 1") << "\\1" << "fn alpha(x)" << "alpha";
    QTest::newRow("dollar group and text") << "<$1>" << "fn alpha(x)" << "<alpha>";
    // Group 1 is empty here, so the substitution yields only blanks; that counts as blank and the
    // line itself becomes the name.
    QTest::newRow("blank substitution falls back to the line") << "  \\1 " << "fn (x)" << "fn (x)";
    // In C++ source this is the text \\\1: an escaped backslash that gives one literal backslash,
    // followed by group 1.
    QTest::newRow("escaped backslash") << "\\\\\\1" << "fn beta" << "\\beta";
    // The expression has no group 7, and the reference to it adds nothing rather than failing the
    // name.
    QTest::newRow("missing group gives nothing") << "\\1\\7" << "fn gamma" << "gamma";
}

void TFunctionListTest::naming()
{
    QFETCH(QString, subs);
    QFETCH(QString, line);
    QFETCH(QString, name);
    // The first line "x" does not match, so the only entry must report paragraph 1, which shows
    // that paragraphs count from zero.
    TStringListSource source({QStringLiteral("x"), line});
    TFunctionList list = SimpleList(source, subs);
    QCOMPARE(Names(list), QStringList{name});
    QCOMPARE(list.Entries()[0].Paragraph, 1);
}

void TFunctionListTest::longParagraphsAndBadExpressions()
{
    TStringListSource source({QStringLiteral("fn short"), QStringLiteral("fn ") + QString(1000, u'x')});
    // The 1000-character line matches the expression but is not listed, so over-long paragraphs
    // are skipped rather than named.
    QCOMPARE(Names(SimpleList(source)), QStringList{"short"});

    TFunctionList bad;
    bad.SetExpression(QStringLiteral("(unclosed"), QString());
    QVERIFY(!bad.HasExpression());
    // Scanning with an expression that failed to compile finds nothing instead of failing.
    bad.ScanAll(source);
    QCOMPARE(bad.Count(), 0);

    // Catastrophic backtracking stops at the engine's limit instead of hanging; the line is skipped.
    TFunctionList slow;
    slow.SetExpression(QStringLiteral("^(a+)+$"), QString());
    // Forty a's followed by '!' force the nested quantifier into exponential backtracking; the
    // second line "aaa" matches and must still be found, at paragraph 1.
    TStringListSource evil({QString(40, u'a') + u'!', QStringLiteral("aaa")});
    slow.ScanAll(evil);
    QCOMPARE(Paragraphs(slow), QList<int>{1});
}

void TFunctionListTest::editsKeepTheListUpToDate()
{
    TStringListSource source({"fn a", "x", "fn b", "y", "fn c"});
    TFunctionList list = SimpleList(source);
    QCOMPARE(Names(list), (QStringList{"a", "b", "c"}));

    // Editing a function's line replaces its entry.
    source.Lines[2] = QStringLiteral("fn bee");
    // TextChanged takes the first paragraph, the last old paragraph and the last new paragraph of
    // the changed range, and returns true when the list changed.
    QVERIFY(list.TextChanged(source, 2, 2, 2));
    QCOMPARE(Names(list), (QStringList{"a", "bee", "c"}));
    // An edit that changes nothing the list shows reports no change.
    source.Lines[1] = QStringLiteral("xx");
    QVERIFY(!list.TextChanged(source, 1, 1, 1));

    // Deleting the line removes it (lines 2-3 joined into line 1).
    source.Lines = QStringList{"fn a", "x", "fn c"};
    // Old paragraphs 1..3 became paragraph 1: the entry for "fn b" at 2 goes away, and "fn c"
    // moves from 4 to 2.
    QVERIFY(list.TextChanged(source, 1, 3, 1));
    QCOMPARE(Names(list), (QStringList{"a", "c"}));
    QCOMPARE(Paragraphs(list), (QList<int>{0, 2}));

    // Inserting lines moves the later entries.
    source.Lines = QStringList{"fn a", "x", "fn new", "z", "fn c"};
    // Paragraph 1 became paragraphs 1..3: "fn new" is added at 2, and "fn c" shifts by two, from 2
    // to 4.
    QVERIFY(list.TextChanged(source, 1, 1, 3));
    QCOMPARE(Names(list), (QStringList{"a", "new", "c"}));
    QCOMPARE(Paragraphs(list), (QList<int>{0, 2, 4}));
}

void TFunctionListTest::editsEqualAFreshScan_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("oldLast");
    QTest::addColumn<QStringList>("replacement");  // the new text of paragraphs first..newLast
    // Splitting "fn b" into "f" and "n b" leaves neither line matching, so b must disappear.
    QTest::newRow("split a function line") << QStringList{"fn a", "fn b", "q"} << 1 << 1 << QStringList{"f", "n b"};
    QTest::newRow("join two functions") << QStringList{"fn a", "fn b", "fn c"} << 0 << 1 << QStringList{"fn afn b"};
    QTest::newRow("paste functions into the middle")
        << QStringList{"fn a", "x", "fn c"} << 1 << 1 << QStringList{"fn p", "fn q", "x"};
    // Both paragraphs are replaced by one empty line, which leaves no entries.
    QTest::newRow("delete everything") << QStringList{"fn a", "fn b"} << 0 << 1 << QStringList{""};
}

void TFunctionListTest::editsEqualAFreshScan()
{
    QFETCH(QStringList, before);
    QFETCH(int, first);
    QFETCH(int, oldLast);
    QFETCH(QStringList, replacement);
    TStringListSource source(before);
    TFunctionList list = SimpleList(source);
    // For the paste row, this keeps "fn a", inserts the three new lines and keeps "fn c", giving
    // five lines.
    QStringList after = before.mid(0, first) + replacement + before.mid(oldLast + 1);
    source.Lines = after;
    // The last new paragraph is first plus the replacement's length minus one, e.g. 1 + 3 - 1 = 3
    // for the paste row; the return value is not checked, only the result.
    list.TextChanged(source, first, oldLast, first + int(replacement.size()) - 1);
    TStringListSource fresh(after);
    const TFunctionList expected = SimpleList(fresh);
    QCOMPARE(Names(list), Names(expected));
    QCOMPARE(Paragraphs(list), Paragraphs(expected));
}

void TFunctionListTest::backgroundScanMeetsEdits()
{
    QStringList lines;
    // Functions sit at paragraphs 0, 10, …, 90, ten in all, with "body" lines between them.
    for (int i = 0; i < 100; ++i)
        lines << (i % 10 == 0 ? QStringLiteral("fn f%1").arg(i) : QStringLiteral("body"));
    TStringListSource source(lines);
    TFunctionList list;
    list.SetExpression(QStringLiteral("^fn[ \\t]+(\\w*)"), QStringLiteral("\\1"));
    // Restart begins an incremental scan; each ScanSome call covers at most the given number of
    // paragraphs and returns true while some remain.
    list.Restart();
    QVERIFY(list.ScanSome(source, 35));
    // The first 35 paragraphs (0–34) hold f0, f10, f20 and f30.
    QCOMPARE(list.Count(), 4);
    // An edit behind the scan and one ahead of it while the scan is under way.
    source.Lines.insert(5, QStringLiteral("fn early"));
    // This insertion lies behind the scan position, so the list must fix the entries it already
    // holds.
    list.TextChanged(source, 4, 4, 5);
    source.Lines.insert(80, QStringLiteral("fn late"));
    // The first insertion already shifted the lines by one, so this edit lands ahead of the scan
    // position, in text the scan has yet to reach.
    list.TextChanged(source, 79, 79, 80);
    while (list.ScanSome(source, 35)) {
    }
    QVERIFY(list.Complete());
    TFunctionList expected;
    expected.SetExpression(QStringLiteral("^fn[ \\t]+(\\w*)"), QStringLiteral("\\1"));
    // A one-pass scan of the final text is the reference that the incremental result must equal.
    expected.ScanAll(source);
    QCOMPARE(Names(list), Names(expected));
    QCOMPARE(Paragraphs(list), Paragraphs(expected));
}

void TFunctionListTest::filterAndSort()
{
    TStringListSource source({"fn zeta", "fn Alpha_two", "fn beta", "fn alpha"});
    TFunctionList list = SimpleList(source);
    // Before any sort or filter, the shown order is scan order.
    QCOMPARE(Names(list, true), (QStringList{"zeta", "Alpha_two", "beta", "alpha"}));
    // SetFilter returns true when the shown set changes, and matching ignores case: "ALP" finds
    // both alpha names.
    QVERIFY(list.SetFilter(QStringLiteral("ALP")));
    QCOMPARE(Names(list, true), (QStringList{"Alpha_two", "alpha"}));
    // FilteredIndex is the entry's position among the shown entries, or -1 when the filter hides
    // it.
    QCOMPARE(list.Entries()[1].FilteredIndex, 0);
    QCOMPARE(list.Entries()[3].FilteredIndex, 1);
    QCOMPARE(list.Entries()[0].FilteredIndex, -1);
    // By content: upper-cased line text, equal texts by line.
    list.SetSortKind(SkLineContent);
    // Upper-cased, "FN ALPHA" sorts before "FN ALPHA_TWO" because it is a prefix of it.
    QCOMPARE(Names(list, true), (QStringList{"alpha", "Alpha_two"}));
    QVERIFY(list.SetFilter(QStringLiteral("nothing")));
    QVERIFY(list.ProcList().empty());
    // Setting the same filter again changes nothing, so it returns false.
    QVERIFY(!list.SetFilter(QStringLiteral("nothing")));
    list.SetFilter(QString());
    // With the filter cleared, all four entries show in content order; the expected list is
    // written as line texts with "fn " stripped.
    QCOMPARE(Names(list, true), (QStringList{"fn alpha", "fn Alpha_two", "fn beta", "fn zeta"}).replaceInStrings("fn ", ""));
}

void TFunctionListTest::currentNextPrevious()
{
    // Functions start at paragraphs 1, 3 and 5, and the results below are entry indices.
    TStringListSource source({"top", "fn a", "x", "fn b", "y", "fn c"});
    TFunctionList list = SimpleList(source);
    // CurrentFunction gives the last entry starting at or before the line, -1 above the first
    // function, and the last entry for a line past the end.
    QCOMPARE(list.CurrentFunction(0), -1);
    QCOMPARE(list.CurrentFunction(2), 0);
    QCOMPARE(list.CurrentFunction(3), 1);
    QCOMPARE(list.CurrentFunction(99), 2);
    QCOMPARE(list.NextFunction(1), 1);
    QCOMPARE(list.NextFunction(5), -1);
    QCOMPARE(list.PreviousFunction(3), 0);
    QCOMPARE(list.PreviousFunction(1), -1);
    QVERIFY(list.IsFunctionStart(3));
    QVERIFY(!list.IsFunctionStart(4));
    // Sorting by content leaves the function around a line as it is.
    list.SetSortKind(SkLineContent);
    QCOMPARE(list.CurrentFunction(4), 1);
    // With a filter only the shown entries count.
    list.SetFilter(QStringLiteral("c"));
    QCOMPARE(list.CurrentFunction(4), -1);
    QCOMPARE(list.NextFunction(0), 2);
}

QUILL_CORE_TEST_MAIN(TFunctionListTest)
#include "tst_function_list.moc"
