/*
 * Tests building a tool's argument list. SplitToolTemplate breaks the parameter text into
 * arguments by quoting rules. SubstituteToolArguments then fills {…} placeholders inside each
 * argument from TPlaceholderValues, so a substituted value stays within its argument. Received
 * passes the result to the printf program through QProcess to show that each argument reaches a
 * real program whole. JoinToolArguments must give text that splits back into the same list, and
 * UsesDocumentPlaceholder and UsesPlaceholder find placeholders in a template.
 */
#include "quill_test.h"
#include "core/tools/tool_parameters.h"

#include <QProcess>

Q_DECLARE_METATYPE(TPlaceholderValues)

namespace {

// A document "/home/u/my dir/a b.c" with a selection and a word at the caret.
TPlaceholderValues Document(const QString& selection = QStringLiteral("sel text"))
{
    TPlaceholderValues values;
    values.FileName = QStringLiteral("/home/u/my dir/a b.c");
    values.Path = QStringLiteral("/home/u/my dir/");
    values.SingleFileName = QStringLiteral("a b.c");
    values.SingleFileNameNoExtension = QStringLiteral("a b");
    values.WordAtCaret = QStringLiteral("word");
    values.Selection = selection;
    return values;
}

// The name fills the file name, the single file name and the selection, so one template can place
// it unquoted, quoted and as a selection.
TPlaceholderValues NamedFile(const QString& name)
{
    TPlaceholderValues values;
    values.FileName = name;
    values.SingleFileName = name;
    values.Selection = name;
    return values;
}

// The arguments as a program receives them: printf prints each one ended by a NUL byte.
QStringList Received(const QStringList& arguments)
{
    // QProcess passes each list entry as its own argument without a shell, so what printf prints
    // is exactly what it was given.
    QProcess process;
    // printf reuses its format for each argument, and the format's backslash-zero escape prints a
    // NUL after each one. A NUL cannot occur inside an argument, so it marks the boundaries
    // unambiguously.
    process.start(QStringLiteral("printf"), QStringList{QStringLiteral("%s\\0")} + arguments);
    if (!process.waitForFinished(10000))
        return {QStringLiteral("<printf did not run>")};
    // The output ends with a NUL, so the split leaves an empty last piece, which removeLast drops.
    QStringList received = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\0'));
    received.removeLast();  // after the last NUL
    return received;
}

} // namespace

class TTestToolParameters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void SplitsTemplates_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("expected");
        // Space, tab and line break all separate arguments, and runs of them produce no empty
        // arguments.
        QTest::newRow("blanks separate") << " -a\t b \n c " << QStringList{"-a", "b", "c"};
        QTest::newRow("double quotes group") << "x \"a b\" y" << QStringList{"x", "a b", "y"};
        // Quotes only stop blanks from splitting: the quoted part joins the text on both sides
        // into one argument.
        QTest::newRow("quotes join the text around them") << "--out=\"a b\".txt" << QStringList{"--out=a b.txt"};
        // Inside double quotes, a backslash before a quote or before another backslash escapes it.
        // Any other backslash stays, as the Windows paths in the rows below show.
        QTest::newRow("escaped quote inside double quotes") << "\"say \\\"hi\\\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("escaped backslash inside double quotes") << "\"a\\\\\" b" << QStringList{"a\\", "b"};
        QTest::newRow("other backslashes are themselves") << "C:\\dir\\x \"C:\\dir\\y\"" << QStringList{"C:\\dir\\x", "C:\\dir\\y"};
        // Single quotes take everything literally, double quotes and backslashes included.
        QTest::newRow("single quotes keep everything") << "'a \"b\" \\c'" << QStringList{"a \"b\" \\c"};
        // Outside quotes, a backslash escapes either quote character.
        QTest::newRow("escaped quote outside quotes") << "it\\'s \\\"x\\\"" << QStringList{"it's", "\"x\""};
        // An empty pair of quotes still makes an argument, which blanks alone never do.
        QTest::newRow("empty quotes are an empty argument") << "a \"\" b" << QStringList{"a", "", "b"};
        // An unclosed quote does not fail: the rest of the text becomes its argument.
        QTest::newRow("an unclosed quote runs to the end") << "a \"b c" << QStringList{"a", "b c"};
        QTest::newRow("no text, no arguments") << "   " << QStringList{};
    }
    void SplitsTemplates()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, expected);
        // These templates hold no placeholders, so empty values leave the split result as it is.
        QCOMPARE(SubstituteToolArguments(SplitToolTemplate(parameters), {}), expected);
    }

    void SubstitutesInsideArguments_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<TPlaceholderValues>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file name with a space is one argument")
            << "-c {Filename}" << Document() << QStringList{"-c", "/home/u/my dir/a b.c"};
        // Placeholder names match in any letter case, and the blanks inside a name do not split
        // the argument.
        QTest::newRow("placeholders in any letter case")
            << "{FILENAME} {path} {single FILENAME} {Single filename without extension}" << Document()
            << QStringList{"/home/u/my dir/a b.c", "/home/u/my dir/", "a b.c", "a b"};
        QTest::newRow("placeholder inside a longer argument")
            << "--file={Single filename}:1" << Document() << QStringList{"--file=a b.c:1"};
        // Splitting consumes the quotes, so a quoted placeholder gives the bare value.
        QTest::newRow("quoted placeholder as the old templates write it")
            << "\"{Filename}\" \"{Word at caret}\"" << Document() << QStringList{"/home/u/my dir/a b.c", "word"};
        // Default-constructed values leave placeholders as written. In the next row, where
        // Selection is set to an empty string, an unquoted {Selection} disappears entirely.
        QTest::newRow("a missing value leaves the placeholder as written")
            << "{Filename} {Selection}" << TPlaceholderValues() << QStringList{"{Filename}", "{Selection}"};
        QTest::newRow("an empty selection leaves no argument")
            << "-s {Selection} end" << Document(QString()) << QStringList{"-s", "end"};
        // Quoting keeps the argument even when the value is empty.
        QTest::newRow("an empty quoted selection stays an empty argument")
            << "-s \"{Selection}\" end" << Document(QString()) << QStringList{"-s", "", "end"};
        // {Ask} and {ask} become nothing: "b" remains on its own, and the last {ask} leaves no
        // argument.
        QTest::newRow("Ask is removed") << "a {Ask}b {ask}" << Document() << QStringList{"a", "b"};
        // Substitution makes a single pass, so placeholder text inside a value is not expanded.
        QTest::newRow("a value naming a placeholder is not replaced again")
            << "{Selection}" << Document(QStringLiteral("{Filename} {Path}")) << QStringList{"{Filename} {Path}"};
        // Unknown names and an unclosed brace are kept as plain text.
        QTest::newRow("an unknown brace stays") << "{x} {Filename" << Document() << QStringList{"{x}", "{Filename"};
        QTest::newRow("selection with a line break") << "{Selection}" << Document(QStringLiteral("a\nb"))
                                                      << QStringList{"a\nb"};
    }
    void SubstitutesInsideArguments()
    {
        QFETCH(QString, parameters);
        QFETCH(TPlaceholderValues, values);
        QFETCH(QStringList, expected);
        QCOMPARE(SubstituteToolArguments(SplitToolTemplate(parameters), values), expected);
    }

    // Names that a shell would split, run or read as options reach the program whole.
    void HostileNamesStayOneArgument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << "my file .c";
        QTest::newRow("double quotes") << "a\" \"b.c";
        QTest::newRow("single quotes") << "it's 'x'.c";
        QTest::newRow("semicolon") << "a.c; touch pwned";
        QTest::newRow("command substitution") << "$(touch pwned).c";
        QTest::newRow("backticks") << "`id`.c";
        QTest::newRow("leading dash") << "-rf";
        QTest::newRow("backslashes") << "a\\\"b\\\\c";
        QTest::newRow("line break") << "a\nb.c";
        QTest::newRow("non-ASCII") << "Grüße ✓.c";
    }
    void HostileNamesStayOneArgument()
    {
        QFETCH(QString, name);
        // The template places the name unquoted, quoted and through {Selection}. Each must come
        // out as exactly one argument equal to the name, whatever separators, quotes, dollar
        // signs, backticks or leading dash it holds.
        const QStringList arguments =
            SubstituteToolArguments(SplitToolTemplate(QStringLiteral("-x {Filename} \"{Single filename}\" {Selection}")),
                                    NamedFile(name));
        QCOMPARE(arguments, (QStringList{"-x", name, name, name}));
        // printf echoes the arguments back one by one, showing the process received the same four.
        QCOMPARE(Received(arguments), arguments);
    }

    // What the prompt shows is read back into the same arguments.
    void JoinedArgumentsSplitBack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList{"-a", "b"};
        // An empty argument and arguments that begin or end with blanks survive only if the join
        // quotes them.
        QTest::newRow("blanks and empty") << QStringList{"a b", "", "\tc\n"};
        // Quotes, a trailing backslash, and backslashes right before a quote test the join's
        // escaping against the split's rules.
        QTest::newRow("quotes and backslashes") << QStringList{"say \"hi\"", "C:\\dir\\", "it's", "\\\\\""};
        QTest::newRow("placeholder-looking text") << QStringList{"{Filename}"};
    }
    void JoinedArgumentsSplitBack()
    {
        QFETCH(QStringList, arguments);
        TPlaceholderValues none;
        // With no values set, the {Filename} text in the last row stays as written after
        // substitution, so the round trip holds.
        none.Ask = std::nullopt;
        QCOMPARE(SubstituteToolArguments(SplitToolTemplate(JoinToolArguments(arguments)), none), arguments);
    }

    void FindsPlaceholders()
    {
        // The file name and path placeholders count as document placeholders in any letter case.
        // Selection, word at caret and Ask do not.
        QVERIFY(UsesDocumentPlaceholder(QStringLiteral("-x {single FILENAME without extension}")));
        QVERIFY(UsesDocumentPlaceholder(QStringLiteral("{path}")));
        QVERIFY(!UsesDocumentPlaceholder(QStringLiteral("{Selection} {Word at caret} {Ask}")));
        // The placeholder name is matched regardless of letter case.
        QVERIFY(UsesPlaceholder(QStringLiteral("a {ASKpassword}"), "{AskPassword}"));
    }
};

QUILL_CORE_TEST_MAIN(TTestToolParameters)
#include "tst_tool_parameters.moc"
