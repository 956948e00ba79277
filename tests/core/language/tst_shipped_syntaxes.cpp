// The shipped syntaxes colour what a programmer of each language expects. Every row names a
// syntax file, a snippet and, in text order, the substrings and the class of text each one is:
// "keyword:while" means that "while" shows in the look the syntax file gives its keyword group.
// The class names are mapped per syntax to the group (section) of the file, and the look is
// read from that section, so a row says what the text is, never which colour it got.
#include "quill_test.h"

#include "core/language/paragraph_highlighter.h"
#include "core/language/syntax_file.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <map>

namespace {

QString ShippedDir()
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/../../data/syntax");
}

// What a run of text looks like on the screen.
struct TLook {
    TColor Foreground = clTransparent;
    TColor Background = clTransparent;
    int Style = 0;
    bool operator==(const TLook&) const = default;
};

QString Describe(const TLook& l)
{
    return QStringLiteral("fg %1 bg %2 style %3")
        .arg(l.Foreground, 8, 16, QLatin1Char('0'))
        .arg(l.Background, 8, 16, QLatin1Char('0'))
        .arg(l.Style);
}

// The class names of each syntax and the section of its file that colours that class of text.
// "plain" needs no section: text in no group shows in the editor's own colours.
const std::map<QString, QString>& ClassSections(const QString& file)
{
    static std::map<QString, std::map<QString, QString>> all;
    static const std::map<QString, QString> table = {
        {QStringLiteral("asm.sdf"), QStringLiteral("instruction=Instructions|register=Registers|directive=Directives|comment=Comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("batch.sdf"), QStringLiteral("command=Commands|program=Programs|comment=Rem|label=Label|variable=Variable|string=String|number=Numbers|echo=Echo off")},
        {QStringLiteral("c.sdf"), QStringLiteral("keyword=Keywords|type=Types|library=Library|comment=Line comment|string=String double|char=String single|number=Numbers|preprocessor=Preprocessor")},
        {QStringLiteral("cmake.sdf"), QStringLiteral("command=Commands|argument=Arguments|comment=Comment|string=String|variable=Variable|number=Numbers")},
        {QStringLiteral("cpp.sdf"), QStringLiteral("keyword=Keywords|type=Types|library=Library|comment=Line comment|string=String double|char=String single|number=Numbers|preprocessor=Preprocessor")},
        {QStringLiteral("csharp.sdf"), QStringLiteral("keyword=Keywords|type=Types|comment=Line comment|string=String double|char=String single|number=Numbers|preprocessor=Preprocessor")},
        {QStringLiteral("css.sdf"), QStringLiteral("property=Properties|value=Values|atrule=At-rules|comment=Comment|string=String double|number=Numbers")},
        {QStringLiteral("diff.sdf"), QStringLiteral("header=Headers|file=Old file|hunk=Hunk|added=Added|removed=Removed|changed=Changed|note=No newline")},
        {QStringLiteral("go.sdf"), QStringLiteral("keyword=Keywords|type=Types|builtin=Built-in functions|comment=Line comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("html.sdf"), QStringLiteral("tag=Tags|attribute=Attributes|value=Attribute value|comment=Comment|doctype=Doctype|number=Numbers|jskeyword=Script keywords|jsstring=Script string double|jscomment=Script line comment|cssproperty=Style properties|csscomment=Style comment")},
        {QStringLiteral("ini.sdf"), QStringLiteral("section=Section|comment=Comment|value=Value|boolean=Booleans|number=Numbers")},
        {QStringLiteral("java.sdf"), QStringLiteral("keyword=Keywords|type=Types|annotation=Annotation|comment=Line comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("javascript.sdf"), QStringLiteral("keyword=Keywords|builtin=Built-in objects|comment=Line comment|string=String double|template=String back|number=Numbers")},
        {QStringLiteral("json.sdf"), QStringLiteral("literal=Literals|string=String double|comment=Line comment|number=Numbers")},
        {QStringLiteral("lua.sdf"), QStringLiteral("keyword=Keywords|library=Library|comment=Line comment|string=String double|longstring=Long string|number=Numbers")},
        {QStringLiteral("makefile.sdf"), QStringLiteral("directive=Directives|function=Functions|target=Special targets|automatic=Automatic variables|comment=Comment|number=Numbers")},
        {QStringLiteral("markdown.sdf"), QStringLiteral("heading=Heading|quote=Quote|code=Code span|fence=Fenced code|strong=Strong|emphasis=Emphasis|linktext=Link text|linktarget=Link target|list=List markers|comment=Comment")},
        {QStringLiteral("pascal.sdf"), QStringLiteral("keyword=Keywords|type=Types|routine=Routines|comment=Line comment|directive=Directive|string=String|number=Numbers")},
        {QStringLiteral("perl.sdf"), QStringLiteral("keyword=Keywords|builtin=Built-in functions|special=Special variables|comment=Comment|pod=Pod|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("php.sdf"), QStringLiteral("keyword=Keywords|type=Types|function=Functions|tag=Tags|variable=Variable|comment=Line comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("powershell.sdf"), QStringLiteral("keyword=Keywords|operator=Operators|cmdlet=Cmdlets|comment=Comment|string=String double|char=String single|herestring=Here string|number=Numbers")},
        {QStringLiteral("python.sdf"), QStringLiteral("keyword=Keywords|builtin=Built-ins|comment=Comment|string=String double|char=String single|docstring=Long string|decorator=Decorator|number=Numbers")},
        {QStringLiteral("ruby.sdf"), QStringLiteral("keyword=Keywords|method=Methods|comment=Comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("rust.sdf"), QStringLiteral("keyword=Keywords|type=Types|macro=Macros|attribute=Attribute|comment=Line comment|string=String double|number=Numbers")},
        {QStringLiteral("shell.sdf"), QStringLiteral("keyword=Keywords|builtin=Built-ins|command=Commands|comment=Comment|string=String double|char=String single|parameter=Parameter|substitution=Command substitution|number=Numbers")},
        {QStringLiteral("sql.sdf"), QStringLiteral("keyword=Keywords|type=Types|function=Functions|comment=Line comment|string=String|name=Quoted name|number=Numbers")},
        {QStringLiteral("typescript.sdf"), QStringLiteral("keyword=Keywords|type=Types|decorator=Decorator|comment=Line comment|string=String double|char=String single|template=String back|number=Numbers")},
        {QStringLiteral("vb.sdf"), QStringLiteral("keyword=Keywords|type=Types|function=Functions|comment=Comment|string=String|preprocessor=Preprocessor|number=Numbers")},
        {QStringLiteral("xml.sdf"), QStringLiteral("tag=Tag|value=Attribute value|equals=Equals|reserved=Reserved attributes|comment=Comment|declaration=Processing instruction|cdata=CDATA")},
        {QStringLiteral("yaml.sdf"), QStringLiteral("marker=Document markers|literal=Literals|tag=Tags|comment=Comment|string=String double|anchor=Anchor|alias=Alias|directive=Directive|number=Numbers")},
    };
    auto it = all.find(file);
    if (it == all.end()) {
        std::map<QString, QString> classes;
        const auto t = table.find(file);
        if (t != table.end())
            for (const QString& pair : t->second.split(QLatin1Char('|'))) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                classes[pair.left(eq)] = pair.mid(eq + 1);
            }
        it = all.emplace(file, std::move(classes)).first;
    }
    return it->second;
}

// The look a syntax file gives one of its sections, read as the loader reads it.
bool SectionLook(const QString& path, const QString& section, TLook& look)
{
    const TMemIniFile ini(path);
    if (!ini.ReadSections().contains(section))
        return false;
    const TSyntaxColors colors;
    const QString constant = ini.ReadString(section, QStringLiteral("ColorConstant"), QStringLiteral("None"));
    if (constant.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0) {
        QString back, fore;
        SyntaxColorConstantStrings(SyntaxColorConstantIndex(constant), colors, back, fore);
        look.Background = SyntaxColorValue(back, colors);
        look.Foreground = SyntaxColorValue(fore, colors);
    } else {
        look.Background = SyntaxColorValue(ini.ReadString(section, QStringLiteral("Background"), QStringLiteral("Default")), colors);
        look.Foreground = SyntaxColorValue(ini.ReadString(section, QStringLiteral("Foreground"), QStringLiteral("Default")), colors);
    }
    auto flag = [&](const char* key) { return ini.ReadString(section, QLatin1String(key), QString()).trimmed().toInt() != 0; };
    look.Style = (flag("Bold") ? fsBold : 0) | (flag("Italic") ? fsItalic : 0) | (flag("Underline") ? fsUnderline : 0)
        | (flag("Strike") ? fsStrikeOut : 0);
    return true;
}

// The chain of a frame that shows the syntax: the user's default delimiters, then the syntax.
void LoadChain(const QString& path, THighlighterChain& chain, TSyntaxCache& cache)
{
    chain.ApplyUserDelimiters(DefaultDelimiters());
    const TSyntaxLoadResult r = LoadSyntaxFile(path, TSyntaxColors(), QString(), cache);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QVERIFY(ApplySyntaxToChain(cache, chain));
}

struct TLine {
    QString Text;
    TParagraphHighlight Result;
};

std::vector<TLine> Highlight(THighlighterChain& chain, const QString& snippet)
{
    std::vector<TLine> out;
    const auto links = chain.Links();
    THighlightState state;
    for (const QString& text : snippet.split(QLatin1Char('\n'))) {
        TLine line;
        line.Text = text;
        THighlightState end;
        HighlightParagraph(links, text, state, line.Result, end);
        state = end;
        out.push_back(std::move(line));
    }
    return out;
}

TLook LookAt(const std::vector<TStyleRun>& runs, int pos)
{
    for (const TStyleRun& r : runs)
        if (pos >= r.Start && pos < r.Start + r.Length)
            return {r.Foreground, r.Background, r.Style & kStyleFontMask};
    return {};
}

// The runs of a line, for a failure message.
QString DumpRuns(const TLine& line)
{
    QString out;
    for (const TStyleRun& r : ResolveRuns(line.Result.Spans, int(line.Text.size())))
        out += QStringLiteral("  [%1] %2\n").arg(line.Text.mid(r.Start, r.Length), Describe({r.Foreground, r.Background, r.Style & kStyleFontMask}));
    return out;
}

}  // namespace

class TShippedSyntaxesTest : public QObject
{
    Q_OBJECT

private:
    static void AddRow(const char* name, const char* file, const char* snippet, const QStringList& expected,
                       const char* folds = "")
    {
        QTest::newRow(name) << QString::fromLatin1(file) << QString::fromUtf8(snippet) << expected
                            << QString::fromLatin1(folds);
    }

private Q_SLOTS:
    void colours_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("snippet");
        // "class:text", in the order the texts appear in the snippet; each is looked for after the
        // previous one.
        QTest::addColumn<QStringList>("expected");
        // The fold level at the start of each line, "+" where a fold opens on the line; empty: not checked.
        QTest::addColumn<QString>("folds");

        // C
        AddRow("c: keywords right after an opening parenthesis", "c.sdf",
               "int f(int x) { return sizeof(int); }",
               {"type:int", "plain:f", "type:int", "plain:x", "keyword:return", "keyword:sizeof", "type:int"});
        AddRow("c: keywords right after a comma and in conditions", "c.sdf",
               "void h(char c,long n);\nwhile(true) if(x) break;",
               {"type:void", "plain:h", "type:char", "plain:c", "type:long", "plain:n", "keyword:while",
                "keyword:true", "keyword:if", "plain:x", "keyword:break"});
        AddRow("c: hexadecimal, floating and suffixed numbers", "c.sdf",
               "x1 = 0x1F + 3.14f + 10UL + 1e-3 + 07 + .5;",
               {"plain:x1", "number:0x1F", "number:3.14f", "number:10UL", "number:1e-3", "number:07", "number:.5"});
        AddRow("c: comments, strings and characters", "c.sdf",
               "/* note */ puts(\"a \\\"q\\\" b\"); // done\nc = '\\'';",
               {"comment:/* note */", "library:puts", "string:\"a \\\"q\\\" b\"", "plain:);", "comment:// done",
                "plain:c = ", "char:'\\''"});
        AddRow("c: preprocessor lines", "c.sdf",
               "#include <stdio.h>\n  #define N 10\nint n = N;",
               {"preprocessor:#include <stdio.h>", "preprocessor:#define N 10", "type:int", "plain:n = N"});
        AddRow("c: a keyword inside a word is no keyword", "c.sdf",
               "int integer, format_if, do_while;",
               {"type:int", "plain:integer", "plain:format_if", "plain:do_while"});
        AddRow("c: braces and block comments fold", "c.sdf",
               "int run(void)\n{\n    /* a\n       b */\n    return 0;\n}",
               {"type:int", "plain:run", "type:void", "comment:/* a", "comment:b */", "keyword:return", "number:0"},
               "0 0+ 1+ 2 1 1");

        // C++
        AddRow("c++: keywords after angle brackets and parentheses", "cpp.sdf",
               "auto n = static_cast<int>(sizeof(long));",
               {"keyword:auto", "plain:n", "keyword:static_cast", "type:int", "keyword:sizeof", "type:long"});
        AddRow("c++: templates and declarations", "cpp.sdf",
               "template<typename T,class U> class C : public B {\n};",
               {"keyword:template", "keyword:typename", "plain:T", "keyword:class", "plain:U", "keyword:class",
                "plain:C", "keyword:public", "plain:B"},
               "0+ 1");
        AddRow("c++: control flow without spaces", "cpp.sdf",
               "for(auto& x:v) if(!x) throw(nullptr);",
               {"keyword:for", "keyword:auto", "plain:x", "keyword:if", "plain:x", "keyword:throw", "keyword:nullptr"});
        AddRow("c++: numbers with prefixes and suffixes", "cpp.sdf",
               "double d = 3.14f * 0x1Fu + 0b1010 + 2.5e10L;",
               {"type:double", "number:3.14f", "number:0x1Fu", "number:0b1010", "number:2.5e10L"});
        AddRow("c++: strings, comments and the preprocessor", "cpp.sdf",
               "#pragma once\nstd::string s = \"x // y\"; // z\n/* multi\n   line */",
               {"preprocessor:#pragma once", "type:string", "string:\"x // y\"", "comment:// z", "comment:/* multi",
                "comment:line */"},
               "0 0 0+ 1");
    }

    void colours()
    {
        QFETCH(QString, file);
        QFETCH(QString, snippet);
        QFETCH(QStringList, expected);
        QFETCH(QString, folds);
        const QString path = ShippedDir() + QLatin1Char('/') + file;
        THighlighterChain chain;
        TSyntaxCache cache;
        LoadChain(path, chain, cache);
        const std::vector<TLine> lines = Highlight(chain, snippet);
        const auto& classes = ClassSections(file);
        QVERIFY2(!classes.empty(), qPrintable(QStringLiteral("no classes for ") + file));

        int lineIndex = 0;
        int column = 0;
        for (const QString& e : expected) {
            const qsizetype colon = e.indexOf(QLatin1Char(':'));
            QVERIFY2(colon > 0, qPrintable(QStringLiteral("malformed expectation ") + e));
            const QString cls = e.left(colon);
            const QString text = e.mid(colon + 1);
            TLook want;
            if (cls != QLatin1String("plain")) {
                const auto c = classes.find(cls);
                QVERIFY2(c != classes.end(), qPrintable(QStringLiteral("no class %1 for %2").arg(cls, file)));
                QVERIFY2(SectionLook(path, c->second, want),
                         qPrintable(QStringLiteral("%1 has no section [%2]").arg(file, c->second)));
            }
            // Find the text from where the previous expectation ended, across lines.
            qsizetype at = -1;
            while (lineIndex < int(lines.size())) {
                at = lines[lineIndex].Text.indexOf(text, column);
                if (at >= 0)
                    break;
                ++lineIndex;
                column = 0;
            }
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" is not in the snippet (after the previous text)").arg(text)));
            const TLine& line = lines[lineIndex];
            const std::vector<TStyleRun> runs = ResolveRuns(line.Result.Spans, int(line.Text.size()));
            for (qsizetype i = at; i < at + text.size(); ++i) {
                const TLook got = LookAt(runs, int(i));
                if (!(got == want))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" of line %2 (\"%3\") should be %4 (%5) but character %6 is %7\n%8")
                                         .arg(text).arg(lineIndex + 1).arg(line.Text, cls, Describe(want))
                                         .arg(i).arg(Describe(got), DumpRuns(line))));
            }
            column = int(at + text.size());
        }

        if (!folds.isEmpty()) {
            const QStringList want = folds.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(want.size(), qsizetype(lines.size()));
            QStringList got;
            for (const TLine& l : lines)
                got << QString::number(l.Result.Fold.LevelAtStart) + (l.Result.Fold.FoldStarts > 0 ? QStringLiteral("+") : QString());
            QCOMPARE(got.join(QLatin1Char(' ')), want.join(QLatin1Char(' ')));
        }
    }

    // Every shipped syntax has rows above (a new syntax file needs its own).
    void everySyntaxHasClasses()
    {
        const QStringList files = QDir(ShippedDir()).entryList({QStringLiteral("*.sdf")}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString& f : files)
            QVERIFY2(!ClassSections(f).empty(), qPrintable(f + QStringLiteral(" has no expectations")));
    }
};

QUILL_CORE_TEST_MAIN(TShippedSyntaxesTest)
#include "tst_shipped_syntaxes.moc"
