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
        {QStringLiteral("makefile.sdf"), QStringLiteral("variable=Variable reference|directive=Directives|function=Functions|target=Special targets|automatic=Automatic variables|comment=Comment|number=Numbers")},
        {QStringLiteral("markdown.sdf"), QStringLiteral("heading=Heading|quote=Quote|code=Code span|fence=Fenced code|strong=Strong|emphasis=Emphasis|linktext=Link text|list=List markers|comment=Comment")},
        {QStringLiteral("pascal.sdf"), QStringLiteral("keyword=Keywords|type=Types|routine=Routines|comment=Line comment|directive=Directive|string=String|number=Numbers")},
        {QStringLiteral("perl.sdf"), QStringLiteral("keyword=Keywords|builtin=Built-in functions|special=Special variables|variable=Scalar|array=Array|comment=Comment|pod=Pod|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("php.sdf"), QStringLiteral("keyword=Keywords|type=Types|function=Functions|tag=Tags|variable=Variable|comment=Line comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("powershell.sdf"), QStringLiteral("variable=Variable|keyword=Keywords|operator=Operators|cmdlet=Cmdlets|comment=Comment|string=String double|char=String single|herestring=Here string|number=Numbers")},
        {QStringLiteral("python.sdf"), QStringLiteral("keyword=Keywords|builtin=Built-ins|comment=Comment|string=String double|char=String single|docstring=Long string|decorator=Decorator|number=Numbers")},
        {QStringLiteral("ruby.sdf"), QStringLiteral("keyword=Keywords|method=Methods|comment=Comment|string=String double|char=String single|number=Numbers")},
        {QStringLiteral("rust.sdf"), QStringLiteral("keyword=Keywords|type=Types|macro=Macros|attribute=Attribute|comment=Line comment|string=String double|number=Numbers")},
        {QStringLiteral("shell.sdf"), QStringLiteral("variable=Variable|keyword=Keywords|builtin=Built-ins|command=Commands|comment=Comment|string=String double|char=String single|parameter=Parameter|substitution=Command substitution|number=Numbers")},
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
    // Delimiters are applied to the chain before the syntax is loaded and applied, the same order
    // the comment above gives for a frame.
    chain.ApplyUserDelimiters(DefaultDelimiters());
    // The syntax is loaded with default colours, the same palette SectionLook resolves against,
    // into the cache passed in; a failed load reports the loader's own error text.
    const TSyntaxLoadResult r = LoadSyntaxFile(path, TSyntaxColors(), QString(), cache);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    // The loaded syntax is then applied from the cache to the chain, and that call must report
    // success.
    QVERIFY(ApplySyntaxToChain(cache, chain));
}

// One snippet line with the highlighting computed for it: Result holds the spans the looks are
// resolved from and the fold data the folds column is checked against.
struct TLine {
    QString Text;
    TParagraphHighlight Result;
};

// Highlights a snippet line by line, the way consecutive paragraphs are highlighted: the state at
// the end of one line is the state at the start of the next.
std::vector<TLine> Highlight(THighlighterChain& chain, const QString& snippet)
{
    std::vector<TLine> out;
    // The chain's links are taken once and used for every line of the snippet.
    const auto links = chain.Links();
    // A default-constructed state for the first line, so every snippet starts from the same state
    // whatever row ran before it.
    THighlightState state;
    // Splitting on '\n' keeps empty lines, so a blank line in a snippet counts as a line and needs
    // its own token in the folds column; a trailing newline would add an empty last line.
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

// Finds the run whose half-open range [Start, Start + Length) holds pos, taking the first such run
// in vector order; a run with Start 4 and Length 3 covers positions 4, 5 and 6 but not 7.
TLook LookAt(const std::vector<TStyleRun>& runs, int pos)
{
    for (const TStyleRun& r : runs)
        if (pos >= r.Start && pos < r.Start + r.Length)
            return {r.Foreground, r.Background, r.Style & kStyleFontMask};
    // A position no run covers reads as the default look, the same value a "plain" expectation
    // wants.
    return {};
}

// The runs of a line, for a failure message.
QString DumpRuns(const TLine& line)
{
    QString out;
    // Resolves the runs exactly as colours() does, with the same length and the same style mask,
    // so the dump shows the very values that were compared, one run per line with its text.
    for (const TStyleRun& r : ResolveRuns(line.Result.Spans, int(line.Text.size())))
        out += QStringLiteral("  [%1] %2\n").arg(line.Text.mid(r.Start, r.Length), Describe({r.Foreground, r.Background, r.Style & kStyleFontMask}));
    return out;
}

}  // namespace

// A Qt Test class: colours runs once per row that colours_data adds, and
// everySyntaxHasClassesOfItsOwnSections checks every class table against the sections of its file.
class TShippedSyntaxesTest : public QObject
{
    Q_OBJECT

private:
    // Adds one row in the column order colours_data declares (file, snippet, expected, folds); the
    // file name and folds are read as Latin-1, the snippet as UTF-8. The default empty folds
    // string turns the fold check off for that row.
    static void AddRow(const char* name, const char* file, const char* snippet, const QStringList& expected,
                       const char* folds = "")
    {
        QTest::newRow(name) << QString::fromLatin1(file) << QString::fromUtf8(snippet) << expected
                            << QString::fromLatin1(folds);
    }

private Q_SLOTS:
    // Rows are grouped by language; each row is loaded, highlighted and checked on its own by
    // colours, and its name is what a failure reports.
    void colours_data()
    {
        // The column names must match the names QFETCH uses in colours, and the types must match
        // what AddRow streams in.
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
        // Expectations run on across lines: after "plain:n" on the first line, the search for
        // "while" moves on to the second line.
        AddRow("c: keywords right after a comma and in conditions", "c.sdf",
               "void h(char c,long n);\nwhile(true) if(x) break;",
               {"type:void", "plain:h", "type:char", "plain:c", "type:long", "plain:n", "keyword:while",
                "keyword:true", "keyword:if", "plain:x", "keyword:break"});
        // Expectations are substrings, so "number:07" is looked for after "1e-3" and checks only
        // those two characters; the operators and spaces between the numbers are not checked at
        // all.
        AddRow("c: hexadecimal, floating and suffixed numbers", "c.sdf",
               "x1 = 0x1F + 3.14f + 10UL + 1e-3 + 07 + .5;",
               {"plain:x1", "number:0x1F", "number:3.14f", "number:10UL", "number:1e-3", "number:07", "number:.5"});
        // After the C++ escapes the snippet holds a double-quoted string with escaped quotes
        // inside; "plain:);" checks that the string ends at its real closing quote and the
        // parenthesis after it is outside the string look.
        AddRow("c: comments, strings and characters", "c.sdf",
               "/* note */ puts(\"a \\\"q\\\" b\"); // done\nc = '\\'';",
               {"comment:/* note */", "library:puts", "string:\"a \\\"q\\\" b\"", "plain:);", "comment:// done",
                "plain:c = ", "char:'\\''"});
        // The second line starts with two spaces, so an indented directive must still take the
        // preprocessor look from the # onwards.
        AddRow("c: preprocessor lines", "c.sdf",
               "#include <stdio.h>\n  #define N 10\nint n = N;",
               {"preprocessor:#include <stdio.h>", "preprocessor:#define N 10", "type:int", "plain:n = N"});
        // Each word must be plain in every character, so a keyword look on "if" inside format_if
        // or "while" inside do_while fails the row.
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
        // The keyword look is expected for class twice, in the template parameter list and for the
        // declared class, and the searches find them in that order; the brace opens the only fold.
        AddRow("c++: templates and declarations", "cpp.sdf",
               "template<typename T,class U> class C : public B {\n};",
               {"keyword:template", "keyword:typename", "plain:T", "keyword:class", "plain:U", "keyword:class",
                "plain:C", "keyword:public", "plain:B"},
               "0+ 1");
        // plain:x appears twice: the first search finds the x after "auto&", the second the x in
        // "!x", because each search starts after the previous match.
        AddRow("c++: control flow without spaces", "cpp.sdf",
               "for(auto& x:v) if(!x) throw(nullptr);",
               {"keyword:for", "keyword:auto", "plain:x", "keyword:if", "plain:x", "keyword:throw", "keyword:nullptr"});
        // The u and L suffixes and the 0b prefix must take the number look together with their
        // digits.
        AddRow("c++: numbers with prefixes and suffixes", "cpp.sdf",
               "double d = 3.14f * 0x1Fu + 0b1010 + 2.5e10L;",
               {"type:double", "number:3.14f", "number:0x1Fu", "number:0b1010", "number:2.5e10L"});
        // The // inside the string must stay string look and the comment start at the second //;
        // "0 0 0+ 1" shows that only the block comment opens a fold.
        AddRow("c++: strings, comments and the preprocessor", "cpp.sdf",
               "#pragma once\nstd::string s = \"x // y\"; // z\n/* multi\n   line */",
               {"preprocessor:#pragma once", "type:string", "string:\"x // y\"", "comment:// z", "comment:/* multi",
                "comment:line */"},
               "0 0 0+ 1");

        // x86 assembly
        AddRow("asm: instructions, registers and numbers", "asm.sdf",
               "mov eax,0x1F ; load\nadd [ebx+4],0FFh",
               {"instruction:mov", "register:eax", "number:0x1F", "comment:; load", "instruction:add", "register:ebx",
                "number:4", "number:0FFh"});
        // The raw string literal holds a real line break, so this snippet has two lines.
        AddRow("asm: data directives and strings", "asm.sdf",
               R"(section .data
msg db "hi",0)",
               {"directive:section", "directive:.data", "plain:msg", "directive:db", R"(string:"hi")", "number:0"});
        // Besides ret, this row checks folds: "main proc" opens a fold and "main endp" starts
        // inside it at level 1.
        AddRow("asm: procedures fold", "asm.sdf", "main proc\n  ret\nmain endp",
               {"instruction:ret"}, "0+ 1 1");

        // Windows batch
        AddRow("batch: commands, variables and comments", "batch.sdf",
               "@echo off\nrem set up\nset X=1\nif exist %X% (echo yes) else (echo no)",
               {"echo:@echo", "comment:rem set up", "command:set", "command:if", "command:exist", "variable:%X%",
                "command:echo", "command:else", "command:echo"});
        // "label::loop" is split at its first colon into the class label and the text ":loop", so
        // the colon is part of the label.
        AddRow("batch: labels, strings and programs", "batch.sdf",
               ":loop\nfindstr \"x\" file.txt\ngoto loop",
               {"label::loop", "program:findstr", R"(string:"x")", "command:goto"});
        // The line ending in an opening parenthesis opens the fold, and the closing parenthesis
        // line starts at level 1.
        AddRow("batch: parenthesised blocks fold", "batch.sdf", "if 1==1 (\n  echo a\n)",
               {"command:if", "command:echo"}, "0+ 1 1");

        // CMake
        AddRow("cmake: commands, arguments and numbers", "cmake.sdf",
               "cmake_minimum_required(VERSION 3.16)\nproject(demo LANGUAGES CXX)",
               {"command:cmake_minimum_required", "argument:VERSION", "number:3.16", "command:project",
                "argument:LANGUAGES"});
        // ${DIR} inside an argument list takes the variable look, and "# sources" after the
        // closing parenthesis the comment look.
        AddRow("cmake: variables, strings and comments", "cmake.sdf",
               "set(SRC ${DIR}/a.c) # sources\nmessage(STATUS \"x\")",
               {"command:set", "variable:${DIR}", "comment:# sources", "command:message", "argument:STATUS",
                R"(string:"x")"});
        // function(f) opens a fold that endfunction() closes, giving "0+ 1 1".
        AddRow("cmake: functions fold", "cmake.sdf", "function(f)\n  return()\nendfunction()",
               {"command:return"}, "0+ 1 1");

        // C#
        AddRow("c#: declarations", "csharp.sdf",
               "public static void Main(string[] args)",
               {"keyword:public", "keyword:static", "type:void", "plain:Main", "type:string", "plain:[] "});
        // (int)x checks a type right after a parenthesis, and the last three keywords sit inside
        // and after if(...).
        AddRow("c#: keywords after parentheses", "csharp.sdf",
               "var y = (int)x; if(x is null) return;",
               {"keyword:var", "type:int", "keyword:if", "keyword:is", "keyword:null", "keyword:return"});
        // The verbatim string is expected as one string from the @ to its closing quote, backslash
        // included.
        AddRow("c#: strings, numbers, comments and regions", "csharp.sdf",
               "#region Setup\nstring s = @\"C:\\dir\" + \"q\"; // c\ndecimal m = 1.5m + 0xFFL;",
               {"preprocessor:#region Setup", "type:string", R"(string:@"C:\dir")", R"(string:"q")", "comment:// c",
                "type:decimal", "number:1.5m", "number:0xFFL"});
        // The brace on its own line opens the fold, not the class line, hence "0 0+ 1".
        AddRow("c#: braces fold", "csharp.sdf", "class A\n{\n}", {"keyword:class"}, "0 0+ 1");

        // CSS
        AddRow("css: properties, values and numbers", "css.sdf",
               "body { color: red; margin: 0 auto; }",
               {"plain:body", "property:color", "value:red", "property:margin", "number:0", "value:auto"});
        // There are no spaces: the hyphenated names must be whole properties right after "{" and
        // ";", and the value must start right after the colon.
        AddRow("css: hyphenated properties right after a brace", "css.sdf",
               "a:hover{background-color:blue;margin-top:1.5em}",
               {"property:background-color", "value:blue", "property:margin-top"});
        // The at-rule line opens the only fold; the inner rule on the second line opens and closes
        // its braces on that line and shows no +.
        AddRow("css: comments, at-rules and strings", "css.sdf",
               "/* c */ @media screen {\n  p { font-family: \"Arial\"; }\n}",
               {"comment:/* c */", "atrule:@media", "property:font-family", R"(string:"Arial")"}, "0+ 1 1");

        // Diff
        AddRow("diff: a unified diff", "diff.sdf",
               "diff --git a/f.c b/f.c\n--- a/f.c\n+++ b/f.c\n@@ -1,2 +1,2 @@\n-old\n+new\n same\n\\ No newline at end of file",
               {"header:diff", "file:--- a/f.c", "file:+++ b/f.c", "hunk:@@ -1,2 +1,2 @@", "removed:-old",
                "added:+new", "plain: same", "note:\\ No newline at end of file"});

        // Go
        AddRow("go: functions fold and strings", "go.sdf",
               "func main() {\n\tfmt.Println(\"hi\")\n}",
               {"keyword:func", "plain:main", R"(string:"hi")"}, "0+ 1 1");
        // Backquoted text is a raw string in Go, and the whole `raw` including its backquotes must
        // take the string look.
        AddRow("go: types, built-ins and raw strings", "go.sdf",
               "var x int = len(s)\nb := []byte(`raw`) // c",
               {"keyword:var", "type:int", "builtin:len", "type:byte", "string:`raw`", "comment:// c"});
        // The keywords sit directly against parentheses and braces, and 'a' is a rune expected in
        // the char look.
        AddRow("go: keywords after parentheses, numbers and runes", "go.sdf",
               "if(x>0x1F){return}\nc, f := 'a', 1.5e3",
               {"keyword:if", "number:0x1F", "keyword:return", "char:'a'", "number:1.5e3"});

        // HTML
        AddRow("html: doctype, tags, attributes and comments", "html.sdf",
               "<!DOCTYPE html>\n<html lang=\"en\">\n<!-- note -->\n<p class='x'>Text</p>",
               {"doctype:<!DOCTYPE html>", "tag:html", "attribute:lang", R"(value:"en")", "comment:<!-- note -->",
                "tag:p", "attribute:class", "value:'x'", "plain:Text", "tag:p"});
        // The script body is checked in the script classes while "(a < b) x" stays plain, so that
        // "<" must not start a tag; <script> opens at 0, the next three lines start at 1 and <p>
        // is back at 0.
        AddRow("html: embedded script", "html.sdf",
               "<script>\nvar x = \"s\"; // c\nif (a < b) x = 1;\n</script>\n<p>",
               {"tag:script", "jskeyword:var", R"(jsstring:"s")", "jscomment:// c", "jskeyword:if", "plain:(a < b) x",
                "tag:script", "tag:p"},
               "0+ 1 1 1 0");
        // The body of the style element is checked in the style classes, and the fold opened by
        // <style> covers the next two lines.
        AddRow("html: embedded style", "html.sdf",
               "<style type=\"text/css\">\nbody { color: red; } /* c */\n</style>",
               {"tag:style", "attribute:type", "cssproperty:color", "csscomment:/* c */", "tag:style"}, "0+ 1 1");

        // INI
        AddRow("ini: sections, keys, values and comments", "ini.sdf",
               "[Server]\nhost=example\n; a comment\n# another\nenabled=true",
               {"section:[Server]", "plain:host", "value:=example", "comment:; a comment", "comment:# another",
                "plain:enabled", "value:=", "boolean:true"});

        // Java
        AddRow("java: annotations, methods and braces", "java.sdf",
               "@Override\npublic String toString() {\n  return \"x\";\n}",
               {"annotation:@Override", "keyword:public", "type:String", "plain:toString", "keyword:return",
                R"(string:"x")"},
               "0 0+ 1 1");
        // The type is found inside the generic brackets and after "for(", and "number:0" finds the
        // 0 in "i=0" before "number:10" finds the loop bound.
        AddRow("java: generics and loops", "java.sdf",
               "List<Integer> xs = new ArrayList<>(); for(int i=0;i<10;i++)",
               {"type:List", "type:Integer", "keyword:new", "type:ArrayList", "keyword:for", "type:int", "number:0",
                "number:10"});
        // 1_000 checks that an underscore separator stays inside one number.
        AddRow("java: literals", "java.sdf",
               "long l = 10L; float f = 3.5f; int h = 0x1F, b = 1_000; char c = 'x'; // c",
               {"type:long", "number:10L", "type:float", "number:3.5f", "type:int", "number:0x1F", "number:1_000",
                "type:char", "char:'x'", "comment:// c"});
        // The text block spans three lines: the opening quotes open the fold, and the string look
        // must cover the middle line and the closing quotes.
        AddRow("java: text blocks fold", "java.sdf", "String t = \"\"\"\n  text\n  \"\"\";",
               {"type:String", R"(string:""")", "string:text", R"(string:""")"}, "0+ 1 1");

        // JavaScript
        AddRow("javascript: functions fold", "javascript.sdf",
               "function f(a, b) {\n  return a + b;\n}",
               {"keyword:function", "plain:f", "keyword:return"}, "0+ 1 1");
        // The ${x} inside the template is expected in the template look, not as code, and 10n
        // checks a suffixed integer.
        AddRow("javascript: templates and numbers", "javascript.sdf",
               "const s = `t ${x}`; let n = 0x1F + 1.5e3 + 10n;",
               {"keyword:const", "template:`t ${x}`", "keyword:let", "number:0x1F", "number:1.5e3", "number:10n"});
        // null, typeof and the built-in Error are checked directly against parentheses and
        // operators.
        AddRow("javascript: keywords after parentheses", "javascript.sdf",
               "if(x===null) throw new Error(typeof(y)); // c",
               {"keyword:if", "keyword:null", "keyword:throw", "keyword:new", "builtin:Error", "keyword:typeof",
                "comment:// c"});

        // JSON
        AddRow("json: a document", "json.sdf",
               "{\n  \"a\": [1, 2.5, -3e2],\n  \"b\": true, \"c\": null\n}",
               {R"(string:"a")", "number:1", "number:2.5", "number:3e2", R"(string:"b")", "literal:true",
                R"(string:"c")", "literal:null"},
               "0+ 1 1 1");

        // Lua
        AddRow("lua: functions and blocks fold", "lua.sdf",
               "local function f(x)\n  if x then return 1 end\nend",
               {"keyword:local", "keyword:function", "keyword:if", "keyword:then", "keyword:return", "number:1",
                "keyword:end", "keyword:end"},
               "0+ 1 1");
        // library:string checks the library name before the dot, and the long string [[raw]] has a
        // section of its own.
        AddRow("lua: comments, strings and the library", "lua.sdf",
               "-- note\nprint(string.format(\"%d\", 0x1F))\nlocal s = [[raw]]",
               {"comment:-- note", "library:print", "library:string", R"(string:"%d")", "number:0x1F",
                "keyword:local", "longstring:[[raw]]"});

        // Makefile
        AddRow("makefile: rules, variables and special targets", "makefile.sdf",
               ".PHONY: all clean\nall: main.o\n\t$(CC) -o $@ $^ # link",
               {"target:.PHONY", "plain:all clean", "plain:all", "automatic:$(CC)", "automatic:$@", "automatic:$^",
                "comment:# link"});
        // function:$(wildcard covers only the opening of the call; the argument after it is not
        // checked.
        AddRow("makefile: directives and functions", "makefile.sdf",
               "include config.mk\nSRC := $(wildcard *.c)\nifeq ($(OS),Windows_NT)\nendif",
               {"directive:include", "plain:SRC", "function:$(wildcard", "directive:ifeq", "directive:endif"});
        // The two variable classes are told apart by name: $(CC) and $@ take the Automatic
        // variables look, while $(SRC:.c=.o), ${EXTRA} and $(OBJ) take Variable reference.
        AddRow("makefile: references to any variable", "makefile.sdf",
               "OBJ := $(SRC:.c=.o) ${EXTRA}\nprog: $(OBJ)\n\t$(CC) -o $@ $(OBJ) # 2 steps",
               {"plain:OBJ := ", "variable:$(SRC:.c=.o)", "variable:${EXTRA}", "plain:prog: ", "variable:$(OBJ)",
                "automatic:$(CC)", "automatic:$@", "variable:$(OBJ)", "comment:# 2 steps"});
        // The arguments between the function name and the inner reference, " %.c,%.o,", are
        // expected in the variable look, as is the inner $(SRC) together with the outer closing
        // parenthesis.
        AddRow("makefile: nested references", "makefile.sdf", "OBJ = $(patsubst %.c,%.o,$(SRC)) x",
               {"function:$(patsubst", "variable: %.c,%.o,", "variable:$(SRC))", "plain: x"});
        // An empty expectation list checks only folds: define opens at 0, and the body and endef
        // start at 1.
        AddRow("makefile: defines fold", "makefile.sdf", "define BODY\nline\nendef", {}, "0+ 1 1");

        // Markdown
        AddRow("markdown: headings, emphasis and strong text", "markdown.sdf",
               "# Title\nSome *emphasis* and **strong** text and __this__ too.",
               {"heading:# Title", "plain:Some ", "emphasis:*emphasis*", "plain: and ", "strong:**strong**",
                "plain: text and ", "strong:__this__", "plain: too."});
        // Underscores inside a word must not start emphasis, and a leading * or - is a list marker
        // while a later *one* on the same line is emphasis.
        AddRow("markdown: words with underscores and list items", "markdown.sdf",
               "a snake_case_name here\n* item *one*\n- item",
               {"plain:a snake_case_name here", "list:*", "plain: item ", "emphasis:*one*", "list:-", "plain: item"});
        // Only the bracketed link text is checked; the (page.md) after it is not.
        AddRow("markdown: quotes, code and links", "markdown.sdf",
               "> quoted\nuse `code` and [text](page.md)",
               {"quote:> quoted", "code:`code`", "linktext:[text]"});
        // Everything inside the fence, *y* included, takes the fenced look rather than emphasis.
        AddRow("markdown: fenced code folds", "markdown.sdf", "```\nx = *y*\n```",
               {"fence:```", "fence:x = *y*", "fence:```"}, "0+ 1 1");

        // Pascal
        AddRow("pascal: a program", "pascal.sdf",
               "program Hello;\nbegin\n  WriteLn('Hi');\nend.",
               {"keyword:program", "keyword:begin", "routine:WriteLn", "string:'Hi'", "keyword:end"}, "0 0+ 1 1");
        // { c1 } is a comment but {$MODE DELPHI} a directive, $1F is a number, and "then" directly
        // after ")" must still be a keyword.
        AddRow("pascal: comments, directives and numbers", "pascal.sdf",
               "{ c1 } (* c2 *) // c3\n{$MODE DELPHI}\nx := $1F + 10;\nvar i: Integer;\nif(x>0)then",
               {"comment:{ c1 }", "comment:(* c2 *)", "comment:// c3", "directive:{$MODE DELPHI}", "number:$1F",
                "number:10", "keyword:var", "type:Integer", "keyword:if", "number:0", "keyword:then"});

        // Perl
        AddRow("perl: variables, strings and comments", "perl.sdf",
               "my $face = 42; # c\nprint \"v=$face\\n\";",
               {"keyword:my", "variable:$face", "number:42", "comment:# c", "builtin:print", R"(string:"v=$face\n")"});
        // @_ takes the special-variable look rather than the array look.
        AddRow("perl: subs fold and special variables", "perl.sdf",
               "sub f {\n  return @_;\n}",
               {"keyword:sub", "keyword:return", "special:@_"}, "0+ 1 1");
        // The keywords and built-ins sit directly against parentheses and braces, and 'a' is
        // expected in the char look.
        AddRow("perl: keywords after parentheses", "perl.sdf",
               "if($x eq 'a'){print(join(',', @list));}",
               {"keyword:if", "keyword:eq", "char:'a'", "builtin:print", "builtin:join"});
        // The whole pod block from =pod to =cut takes the pod look and folds.
        AddRow("perl: pod folds", "perl.sdf", "=pod\ndoc\n=cut", {"pod:=pod", "pod:doc", "pod:=cut"}, "0+ 1 1");

        // PHP
        AddRow("php: tags, variables and strings", "php.sdf",
               "<?php\n$name = 'x'; // c\necho \"a\";\n?>",
               {"tag:<?php", "variable:$name", "char:'x'", "comment:// c", "keyword:echo", R"(string:"a")", "tag:?>"});
        // ?string checks that the type is found right after the question mark, and the fold covers
        // the function body.
        AddRow("php: functions fold", "php.sdf",
               "function f(int $a): ?string {\n  return strlen($a);\n}",
               {"keyword:function", "type:int", "variable:$a", "type:string", "keyword:return", "function:strlen",
                "variable:$a"},
               "0+ 1 1");
        // The variable name takes the variable look as a whole, and both number forms are checked.
        AddRow("php: numbers", "php.sdf", "$bad = 0x1F + 1.5;", {"variable:$bad", "number:0x1F", "number:1.5"});

        // PowerShell
        AddRow("powershell: functions fold", "powershell.sdf",
               "function Get-X {\n  param($a)\n}",
               {"keyword:function", "keyword:param"}, "0+ 1 1");
        // -eq is an operator and Write-Host a cmdlet, each including its hyphen.
        AddRow("powershell: operators, cmdlets, strings and comments", "powershell.sdf",
               "if ($a -eq 1) { Write-Host \"x\" } # c\n$y = 'lit'",
               {"keyword:if", "variable:$a", "operator:-eq", "number:1", "cmdlet:Write-Host", R"(string:"x")",
                "comment:# c", "variable:$y", "char:'lit'"});
        // The here-string opens a fold at 0 that its next two lines sit in, then "<# block" opens
        // a second fold at 0, giving "0+ 1 1 0+ 1".
        AddRow("powershell: here-strings and block comments fold", "powershell.sdf",
               "$s = @\"\nhere\n\"@\n<# block\n#>",
               {"herestring:@\"", "herestring:here", "herestring:\"@", "comment:<# block", "comment:#>"}, "0+ 1 1 0+ 1");

        // Python
        AddRow("python: functions fold by indentation", "python.sdf",
               "def f(x):\n    return x\n\nprint(f(1))",
               {"keyword:def", "plain:f", "keyword:return", "builtin:print", "number:1"}, "0+ 1 1 0");
        // The class line opens at 0, def opens at 1, pass sits at 2, "x = 1" is back at 1 and "y =
        // 2" at 0.
        AddRow("python: nested blocks fold", "python.sdf",
               "class A(Base):\n    def m(self):\n        pass\n    x = 1\ny = 2",
               {"keyword:class", "keyword:def", "builtin:self", "keyword:pass", "number:1", "number:2"},
               "0+ 1+ 2 1 0");
        // "# note" at column 0 stays at level 1 without ending the block, and the colon inside
        // 'a:' opens nothing, giving "0+ 1 1+ 2 1".
        AddRow("python: comments and strings do not make or end indented blocks", "python.sdf",
               "def f():\n# note\n    if x:  # why\n        s = 'a:'\n    return s",
               {"keyword:def", "comment:# note", "keyword:if", "comment:# why", "char:'a:'", "keyword:return"},
               "0+ 1 1+ 2 1");
        // None is expected as a keyword, not a built-in; 3.5j and 1_000 must each be one number.
        AddRow("python: decorators, built-ins and numbers", "python.sdf",
               "@property\nprint(len(x), 0x1F, 1_000, 3.5j, None)",
               {"decorator:@property", "builtin:print", "builtin:len", "number:0x1F", "number:1_000", "number:3.5j",
                "keyword:None"});
        // not and the string kinds are checked right after parentheses and with no space before
        // the comment.
        AddRow("python: keywords after parentheses and strings", "python.sdf",
               "if(not(x)): s = 'a' + \"b\" # c",
               {"keyword:if", "keyword:not", "char:'a'", R"(string:"b")", "comment:# c"});
        // The docstring spans two lines, each in the docstring look, and opens a fold on the
        // first.
        AddRow("python: docstrings fold", "python.sdf", "\"\"\"doc\nstring\"\"\"",
               {R"(docstring:"""doc)", R"(docstring:string""")"}, "0+ 1");

        // Ruby
        AddRow("ruby: methods fold", "ruby.sdf",
               "def greet(name)\n  puts \"Hi\"\nend",
               {"keyword:def", "method:puts", R"(string:"Hi")", "keyword:end"}, "0+ 1 1");
        // In 3.times only the 3 is a number and ".times" stays plain; do |i| opens a nested fold,
        // so the levels read "0+ 1+ 2 2 1".
        AddRow("ruby: classes and blocks", "ruby.sdf",
               "class Foo < Bar\n  3.times do |i|\n    x = i * 2.5 # c\n  end\nend",
               {"keyword:class", "number:3", "plain:.times", "keyword:do", "number:2.5", "comment:# c", "keyword:end",
                "keyword:end"},
               "0+ 1+ 2 2 1");
        // Trailing unless and if are modifiers: they take the keyword look but open no fold, so
        // both lines are at 0 with no +.
        AddRow("ruby: modifiers do not fold", "ruby.sdf", "return nil unless x\ny = 'a' if z",
               {"keyword:return", "keyword:nil", "keyword:unless", "char:'a'", "keyword:if"}, "0 0");

        // Rust
        AddRow("rust: functions fold", "rust.sdf",
               "fn main() {\n    let x: i32 = 5;\n}",
               {"keyword:fn", "plain:main", "keyword:let", "type:i32", "number:5"}, "0+ 1 1");
        // The attribute look covers #[derive(Debug)] to its closing bracket, and println! takes
        // the macro look including its bang.
        AddRow("rust: attributes, generics and macros", "rust.sdf",
               "#[derive(Debug)]\nstruct S { v: Vec<u8> }\nprintln!(\"{}\", x); // c",
               {"attribute:#[derive(Debug)]", "keyword:struct", "type:Vec", "type:u8", "macro:println!",
                R"(string:"{}")", "comment:// c"});
        // Each typed literal must be one number, suffix included.
        AddRow("rust: typed literals", "rust.sdf",
               "let n = 0xFFu8 + 1_000i64 + 2.5f64 + 7usize;",
               {"keyword:let", "number:0xFFu8", "number:1_000i64", "number:2.5f64", "number:7usize"});

        // Shell
        AddRow("shell: conditions, strings and comments", "shell.sdf",
               "if [ -f \"$f\" ]; then\n  echo 'x' # c\nfi",
               {"keyword:if", R"(string:"$f")", "keyword:then", "builtin:echo", "char:'x'", "comment:# c",
                "keyword:fi"});
        // `date` takes the substitution look and ${HOME} the parameter look, both inside
        // assignments on one line.
        AddRow("shell: loops, parameters and substitutions", "shell.sdf",
               "for i in 1 2; do\n  d=`date` p=${HOME}/x\ndone\necho $face",
               {"keyword:for", "keyword:in", "number:1", "number:2", "keyword:do", "substitution:`date`",
                "parameter:${HOME}", "keyword:done", "builtin:echo", "variable:$face"});
        // f() { opens a fold and the closing brace starts at level 1.
        AddRow("shell: functions fold", "shell.sdf", "f() {\n  grep -c x file\n}", {"command:grep"}, "0+ 1 1");

        // SQL
        AddRow("sql: a query", "sql.sdf",
               "SELECT id, COUNT(*) FROM users WHERE name = 'x' -- c",
               {"keyword:SELECT", "plain:id", "function:COUNT", "keyword:FROM", "plain:users", "keyword:WHERE",
                "string:'x'", "comment:-- c"});
        // The type and the keywords inside the parentheses are checked, and 10 within varchar(10)
        // is a number.
        AddRow("sql: types and keywords inside parentheses", "sql.sdf",
               "create table t (id int not null, v varchar(10));",
               {"keyword:create", "keyword:table", "type:int", "keyword:not", "keyword:null", "type:varchar",
                "number:10"});
        // A double-quoted name has its own look, distinct from a string; the open parenthesis
        // folds the next two lines.
        AddRow("sql: quoted names, numbers and folding", "sql.sdf",
               "select \"Name\" from t where x = (\n  1.5\n);",
               {"keyword:select", R"(name:"Name")", "keyword:from", "keyword:where", "number:1.5"}, "0+ 1 1");

        // TypeScript
        AddRow("typescript: interfaces and types", "typescript.sdf",
               "interface P { name: string; age?: number }",
               {"keyword:interface", "type:string", "type:number"});
        // The decorator look covers @Component({}) including its argument, and the class body
        // folds from the second line.
        AddRow("typescript: decorators and classes fold", "typescript.sdf",
               "@Component({})\nexport class C implements I {\n  private x: boolean = false;\n}",
               {"decorator:@Component({})", "keyword:export", "keyword:class", "keyword:implements", "keyword:private",
                "type:boolean", "keyword:false"},
               "0 0+ 1 1");
        // <any> checks a type between angle brackets, and 1_000n a suffixed number with a
        // separator.
        AddRow("typescript: casts, templates and numbers", "typescript.sdf",
               "let v = <any>x as unknown; const t = `a`; // c\nlet n = 1_000n;",
               {"keyword:let", "type:any", "keyword:as", "type:unknown", "keyword:const", "template:`a`",
                "comment:// c", "number:1_000n"});

        // Visual Basic
        AddRow("vb: functions fold", "vb.sdf",
               "Function Add(a As Integer) As Integer\n  Return a + 1\nEnd Function",
               {"keyword:Function", "keyword:As", "type:Integer", "keyword:As", "type:Integer", "keyword:Return",
                "number:1", "keyword:End", "keyword:Function"},
               "0+ 1 1");
        // Rem at the start of a line is a comment like the apostrophe, and #If ... Then is one
        // preprocessor line.
        AddRow("vb: declarations, strings and comments", "vb.sdf",
               "Dim s As String = \"x\" ' comment\nRem old\n#If DEBUG Then\nIf(x > 0) Then MsgBox(\"a\")",
               {"keyword:Dim", "keyword:As", "type:String", R"(string:"x")", "comment:' comment", "comment:Rem old",
                "preprocessor:#If DEBUG Then", "keyword:If", "number:0", "keyword:Then", "function:MsgBox"});
        // Sub Main() opens a fold that End Sub sits in.
        AddRow("vb: subs fold", "vb.sdf", "Sub Main()\nEnd Sub", {"keyword:Sub"}, "0+ 1");

        // XML
        AddRow("xml: declaration, tags, attributes and comments", "xml.sdf",
               "<?xml version=\"1.0\"?>\n<root xmlns:a=\"u\">\n  <!-- c -->\n  <a:item id='1'>text</a:item>\n</root>",
               {"declaration:<?xml version=\"1.0\"?>", "tag:<root", "reserved:xmlns", R"(value:"u")",
                "comment:<!-- c -->", "tag:<a:item", "equals:=", "value:'1'", "plain:text", "tag:</a:item>",
                "tag:</root>"});
        // The CDATA section covers all three lines, and the <x> inside it must take the CDATA
        // look, not a tag look.
        AddRow("xml: character data folds", "xml.sdf", "<![CDATA[\n <x>\n]]>",
               {"cdata:<![CDATA[", "cdata:<x>", "cdata:]]>"}, "0+ 1 1");

        // YAML
        AddRow("yaml: mappings fold by indentation", "yaml.sdf",
               "server:\n  host: \"x:\"\n  ports:\n    - 80\nname: y",
               {R"(string:"x:")", "number:80"}, "0+ 1 1+ 2 0");
        // "plain:key: value " keeps the key and its value unhighlighted before the comment, and
        // the anchor, alias and tag are each checked on their own.
        AddRow("yaml: a document", "yaml.sdf",
               "%YAML 1.2\n---\nkey: value # c\nlist:\n  - 1.5\n  - \"s\"\nflag: true\nbase: &anchor x\nref: *anchor\nn: !!str 12",
               {"directive:%YAML 1.2", "marker:---", "plain:key: value ", "comment:# c", "number:1.5",
                R"(string:"s")", "literal:true", "anchor:&anchor", "plain: x", "alias:*anchor", "tag:!!str", "number:12"});
    }

    // Loads the row's syntax into a fresh chain, highlights the snippet, checks every expected
    // text against the look of its class's section, and then compares folds when the row gives
    // them.
    void colours()
    {
        QFETCH(QString, file);
        QFETCH(QString, snippet);
        QFETCH(QStringList, expected);
        QFETCH(QString, folds);
        const QString path = ShippedDir() + QLatin1Char('/') + file;
        // A new chain and cache for each row, so rows share no loaded state.
        THighlighterChain chain;
        TSyntaxCache cache;
        LoadChain(path, chain, cache);
        const std::vector<TLine> lines = Highlight(chain, snippet);
        // The class table for this file; an empty map means the file has no entry in
        // ClassSections.
        const auto& classes = ClassSections(file);
        QVERIFY2(!classes.empty(), qPrintable(QStringLiteral("no classes for ") + file));

        // The search position, the line and column just after the previous expectation's match,
        // starts at the top of the snippet.
        int lineIndex = 0;
        int column = 0;
        for (const QString& e : expected) {
            // Splits at the first colon only, so the text may hold colons: "label::loop" gives
            // class label and text ":loop", and "plain:key: value " gives the text "key: value ".
            const qsizetype colon = e.indexOf(QLatin1Char(':'));
            // Rejects both no colon at all (-1) and an empty class name (0).
            QVERIFY2(colon > 0, qPrintable(QStringLiteral("malformed expectation ") + e));
            const QString cls = e.left(colon);
            const QString text = e.mid(colon + 1);
            // Stays default for plain, so plain passes for characters with no run or with a run in
            // transparent colours and no font style.
            TLook want;
            if (cls != QLatin1String("plain")) {
                const auto c = classes.find(cls);
                // A class the row uses but the file's table lacks fails here, before any
                // searching.
                QVERIFY2(c != classes.end(), qPrintable(QStringLiteral("no class %1 for %2").arg(cls, file)));
                QVERIFY2(SectionLook(path, c->second, want),
                         qPrintable(QStringLiteral("%1 has no section [%2]").arg(file, c->second)));
            }
            // Find the text from where the previous expectation ended, across lines.
            qsizetype at = -1;
            // Searches forward only: the rest of the current line, then each later line from
            // column 0. Lines already passed are never searched again, so expectations must follow
            // text order.
            while (lineIndex < int(lines.size())) {
                at = lines[lineIndex].Text.indexOf(text, column);
                if (at >= 0)
                    break;
                ++lineIndex;
                column = 0;
            }
            // Checked before lines[lineIndex] is read, since after an unsuccessful search
            // lineIndex has reached lines.size().
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" is not in the snippet (after the previous text)").arg(text)));
            const TLine& line = lines[lineIndex];
            // Runs are resolved from the line's spans across the full line length, the same way
            // DumpRuns resolves them.
            const std::vector<TStyleRun> runs = ResolveRuns(line.Result.Spans, int(line.Text.size()));
            // Every character of the match must have the wanted look, so a look that changes part
            // way through the text fails, and the message names the first character that differs.
            for (qsizetype i = at; i < at + text.size(); ++i) {
                const TLook got = LookAt(runs, int(i));
                if (!(got == want))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" of line %2 (\"%3\") should be %4 (%5) but character %6 is %7\n%8")
                                         .arg(text).arg(lineIndex + 1).arg(line.Text, cls, Describe(want))
                                         .arg(i).arg(Describe(got), DumpRuns(line))));
            }
            // Moves past the match: in "int f(int x)", the first "type:int" matches at 0 and
            // leaves column 3, so the later "type:int" is found at 6 rather than at 0 again.
            column = int(at + text.size());
        }

        if (!folds.isEmpty()) {
            // One token per snippet line, with repeated spaces ignored.
            const QStringList want = folds.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A count mismatch fails before the tokens are compared, so each snippet line needs
            // exactly one token.
            QCOMPARE(want.size(), qsizetype(lines.size()));
            QStringList got;
            // Each line becomes its level at start plus "+" when FoldStarts is positive, so a line
            // opening two folds still shows a single "+".
            for (const TLine& l : lines)
                got << QString::number(l.Result.Fold.LevelAtStart) + (l.Result.Fold.FoldStarts > 0 ? QStringLiteral("+") : QString());
            // Compared as joined strings, so a failure prints both complete sequences side by
            // side.
            QCOMPARE(got.join(QLatin1Char(' ')), want.join(QLatin1Char(' ')));
        }
    }

    // Every shipped syntax has a class table, and every class names a section of its file (a
    // renamed section would otherwise only show when a row uses the class).
    void everySyntaxHasClassesOfItsOwnSections()
    {
        // All .sdf files in the shipped directory, regular files only, in name order.
        const QStringList files = QDir(ShippedDir()).entryList({QStringLiteral("*.sdf")}, QDir::Files, QDir::Name);
        // An empty listing would let the loop pass without checking anything, so a wrong or
        // unreadable directory fails here.
        QVERIFY(!files.isEmpty());
        for (const QString& f : files) {
            // The check runs from the files to the tables, so a shipped .sdf with no table entry
            // fails here even when no row uses it.
            const auto& classes = ClassSections(f);
            QVERIFY2(!classes.empty(), qPrintable(f + QStringLiteral(" has no classes")));
            for (const auto& c : classes) {
                TLook look;
                // Only the section's existence is checked; the look SectionLook fills in is not
                // compared to anything.
                QVERIFY2(SectionLook(ShippedDir() + QLatin1Char('/') + f, c.second, look),
                         qPrintable(QStringLiteral("%1 has no section [%2]").arg(f, c.second)));
            }
        }
    }
};

QUILL_CORE_TEST_MAIN(TShippedSyntaxesTest)
#include "tst_shipped_syntaxes.moc"
