#include "core/language/syntax_file.h"

#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFileInfo>

#include <climits>

namespace {

const char* const ConstantNames[scColorConstantCount] = {
    "COLORKEYWORD1", "COLORKEYWORD2",      "COLORKEYWORD3",    "COLORKEYWORD4",    "COLORKEYWORD5",
    "COLORCOMMENTS", "COLORSTRINGS",       "COLORQUOTES",      "COLORPREPROCESSORS", "COLORBACKGROUND1",
    "COLORBACKGROUND2", "COLORBACKGROUND3", "COLORNUMBERS",
};

constexpr TColorValue None = 0x1FFFFFFF;  // the transparent value in an option
const TColorValue DefaultBack[scColorConstantCount] = {
    None, None, None, None, None, None, None, None, None, 0xF9F9F9, 0xFFFFEB, 0xE3FFE3, None,
};
// GrayText is system colour 17, WindowText 8.
const TColorValue DefaultFore[scColorConstantCount] = {
    0xB11B88, 0x007BC1, 0xD728D2, 0xFA6003, 0x008080, 0x3A9B00, SystemColor(17), 0xE68459, 0x0000A4,
    SystemColor(8), SystemColor(8), SystemColor(8), 0x42A0FF,
};

QString OptionColorString(TColorValue value)
{
    if (value == clAutomatic || value == None)
        return QStringLiteral("default");
    if (IsSystemColor(value))
        return SystemColorName(SystemColorIndex(value));
    if (IsRgbColor(value))
        return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("default");
}

TColor ColorString(QStringView text)
{
    if (text.startsWith(u'#'))
        text = text.sliced(1);
    for (int i = 0; i < SystemColorCount; ++i)
        if (text == SystemColorName(i))
            return clSyntaxSystemColorBit | TColor(i);
    if (text.size() != 6)
        return clNone;
    bool ok = false;
    const uint rgb = text.toUInt(&ok, 16);
    if (!ok)
        return clNone;
    // Highlighter colours are stored blue first.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Decimal, or hexadecimal with "$" or "0x"; false for anything else.
bool ParseInteger(QStringView text, int& out)
{
    text = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (text.startsWith(u'$'))
        v = text.sliced(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
        v = text.toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX)
        return false;
    out = int(v);
    return true;
}

class TSectionReader
{
public:
    TSectionReader(const TMemIniFile& ini, const QString& section) : FIni(ini), FSection(section) {}
    QString Str(const char* key, const QString& def = QString()) const
    {
        return FIni.ReadString(FSection, QLatin1String(key), def);
    }
    int Int(const char* key, int def) const
    {
        int v = def;
        const QString s = Str(key);
        return ParseInteger(s, v) ? v : def;
    }
    bool Bool(const char* key, bool def) const
    {
        int v = 0;
        return ParseInteger(Str(key), v) ? v != 0 : def;
    }

private:
    const TMemIniFile& FIni;
    QString FSection;
};

struct TItemLook {
    int Context = 0, Scope = 0, Priority = 0;
    TColor Background = clTransparent, Foreground = clTransparent;
    int Options = 0, Style = 0;
};

TItemLook ReadLook(const TSectionReader& r, const TSyntaxColors& colors)
{
    TItemLook l;
    l.Context = std::int16_t(r.Int("Context", 0));
    l.Scope = std::int16_t(r.Int("Scope", 0));
    l.Priority = std::int16_t(r.Int("Priority", 0));
    const QString constant = r.Str("ColorConstant", QStringLiteral("None"));
    if (constant.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0) {
        QString back, fore;
        SyntaxColorConstantStrings(SyntaxColorConstantIndex(constant), colors, back, fore);
        l.Background = SyntaxColorValue(back, colors);
        l.Foreground = SyntaxColorValue(fore, colors);
    } else {
        l.Background = SyntaxColorValue(r.Str("Background", QStringLiteral("Default")), colors);
        l.Foreground = SyntaxColorValue(r.Str("Foreground", QStringLiteral("Default")), colors);
    }
    if (r.Bool("CaseSensitive", false))
        l.Options |= woMatchCase;
    if (r.Bool("WholeWordOnly", false))
        l.Options |= woWholeWordsOnly;
    if (r.Bool("BeginParagraph", false))
        l.Options |= woFirstParWord;
    if (r.Bool("StartOfParagraph", false))
        l.Options |= woStartPar;
    if (r.Bool("Bold", false))
        l.Style |= fsBold;
    if (r.Bool("Italic", false))
        l.Style |= fsItalic;
    if (r.Bool("Underline", false))
        l.Style |= fsUnderline;
    if (r.Bool("Strike", false))
        l.Style |= fsStrikeOut;
    return l;
}

bool IsExtensionBoundary(QChar c)
{
    static const QString boundary = QStringLiteral(" .,:;-#'+*?=)(/&%$\u00A7\"!{[]}\\~<>|");
    return boundary.contains(c);
}

QString StripDot(const QString& ext)
{
    return ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
}

}  // namespace

TSyntaxColors SyntaxColorsFromOptions(const TEditorOptions& o)
{
    TSyntaxColors c;
    c.Back = {o.ColorKeyword1Back, o.ColorKeyword2Back, o.ColorKeyword3Back, o.ColorKeyword4Back,
              o.ColorKeyword5Back, o.ColorCommentsBack, o.ColorStringsBack, o.ColorQuotesBack,
              o.ColorpreprocessorsBack, o.ColorBackgrond1Back, o.ColorBackgrond2Back, o.ColorBackgrond3Back,
              o.ColorNumbersBack};
    c.Fore = {o.ColorKeyword1Fore, o.ColorKeyword2Fore, o.ColorKeyword3Fore, o.ColorKeyword4Fore,
              o.ColorKeyword5Fore, o.ColorCommentsFore, o.ColorStringsFore, o.ColorQuotesFore,
              o.ColorpreprocessorsFore, o.ColorBackgrond1Fore, o.ColorBackgrond2Fore, o.ColorBackgrond3Fore,
              o.ColorNumbersFore};
    return c;
}

int SyntaxColorConstantIndex(QStringView name)
{
    for (int i = 0; i < scColorConstantCount; ++i)
        if (name.compare(QLatin1String(ConstantNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void SyntaxColorConstantStrings(int constant, const TSyntaxColors& colors, QString& background, QString& foreground)
{
    if (constant < 0 || constant >= scColorConstantCount) {
        background = foreground = QStringLiteral("default");
        return;
    }
    const TColorValue back = colors.Back[constant] == clAutomatic ? DefaultBack[constant] : colors.Back[constant];
    const TColorValue fore = colors.Fore[constant] == clAutomatic ? DefaultFore[constant] : colors.Fore[constant];
    background = OptionColorString(back);
    foreground = OptionColorString(fore);
}

TColor SyntaxColorValue(QStringView text, const TSyntaxColors& colors)
{
    text = text.trimmed();
    if (text.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        return clTransparent;
    // A constant names both colours; used as one colour value it stands for its foreground, the
    // colour a constant is chosen for.
    const int constant = SyntaxColorConstantIndex(text);
    if (constant >= 0) {
        QString back, fore;
        SyntaxColorConstantStrings(constant, colors, back, fore);
        return fore == QLatin1String("default") ? clTransparent : ColorString(fore);
    }
    return ColorString(text);
}

TSyntaxInfo TSyntaxInfo::FromCache(const TSyntaxCache& c)
{
    TSyntaxInfo i;
    i.Functions = c.Funcs;
    i.AHelpFile = c.HelpFile;
    i.Spelling = c.Spelling;
    i.SpellingContexts = c.SpellingContexts;
    i.SnippetFile = c.SnipettFile;
    i.CommentChar = c.CommentChar;
    i.CommentCharEnd = c.CommentCharEnd;
    i.FunctionSubs = c.FuncSub;
    i.aBrackets = c.Brackets;
    i.aOnlineUrl = c.OnlineUrl;
    i.DefaultScriptEngine = c.DefaultScriptEngine;
    return i;
}

bool SyntaxExtensionInList(QStringView ext, QStringView list)
{
    if (ext.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = list.indexOf(ext, from, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        const qsizetype end = at + ext.size();
        const bool before = at == 0 || IsExtensionBoundary(list[at - 1]);
        const bool after = end == list.size() || IsExtensionBoundary(list[end]);
        if (before && after)
            return true;
        from = at + 1;
    }
}

QString SyntaxFirstExtension(const QString& list, const QString& def)
{
    const QString first = list.section(QLatin1Char(';'), 0, 0).trimmed();
    return first.isEmpty() ? def : first;
}

TSyntaxLoadResult LoadSyntaxFile(const QString& fileName, const TSyntaxColors& colors, const QString& programDir,
                                 TSyntaxCache& cache)
{
    cache = TSyntaxCache();
    cache.FileName = fileName;
    cache.Brackets = QStringLiteral("<([{");
    cache.Syntaxname = QStringLiteral("SyntaxName");
    TSyntaxLoadResult result;
    if (!QFileInfo(fileName).isFile()) {
        result.Error = QStringLiteral("The syntax file does not exist: ") + fileName;
        return result;
    }
    const TMemIniFile ini(fileName);
    if (!ini.ReadError().isEmpty()) {
        result.Error = ini.ReadError();
        return result;
    }
    if (ini.FirstOddLine() > 0)
        result.Warning = QStringLiteral("Line %1 of the syntax file \"%2\" could not be read: %3")
                             .arg(ini.FirstOddLine())
                             .arg(QDir::toNativeSeparators(fileName), ini.FirstOddLineText());
    const QString header = QLatin1String(kSyntaxHeaderSection);
    const TSectionReader h(ini, header);
    cache.Extentions = h.Str("Extensions");
    cache.Funcs = h.Str("Functions");
    cache.FuncSub = h.Str("FunctionSubs");
    // Kept in its case: upper-casing a path would lose the file on a case-sensitive file system.
    QString help = h.Str("HelpFile");
    help.replace(QLatin1String("{QUILLDIR}"), programDir, Qt::CaseInsensitive);
    cache.HelpFile = help;
    cache.OnlineUrl = h.Str("OnlineUrl");
    cache.Spelling = h.Bool("Spelling", true);
    cache.SpellingContexts = h.Str("SpellingContexts");
    cache.SnipettFile = h.Str("SnippetFile");
    cache.CommentChar = h.Str("CommentChar");
    if (!cache.CommentChar.isEmpty())
        cache.CommentCharEnd = h.Str("CommentCharEnd");
    cache.Delimiters = h.Str("delimiters");
    cache.IndentFold = h.Str("IndentFold");
    cache.Syntaxname = h.Str("SyntaxName", QStringLiteral("SyntaxName"));
    cache.Brackets = h.Str("brackets", QStringLiteral("<([{"));
    const QString engine = h.Str("ScriptEngine");
    cache.DefaultScriptEngine = engine.compare(QLatin1String("pascal"), Qt::CaseInsensitive) == 0 ? 0
        : engine.compare(QLatin1String("basic"), Qt::CaseInsensitive) == 0                         ? 1
                                                                                                   : -1;
    QString separator = h.Str("KeywordsSeparator", QStringLiteral(";"));
    // An empty separator would split nothing apart; the list is then one keyword.

    TExtKeywordList keywords;
    TExtStartStopList blocks;
    std::vector<TExtKeyword> keywordItems;
    for (const QString& section : ini.ReadSections()) {
        if (section.compare(header, Qt::CaseInsensitive) == 0)
            continue;
        const TSectionReader r(ini, section);
        const QString type = r.Str("Type", QStringLiteral("-1")).trimmed();
        const bool isKeyword = type.compare(QLatin1String("KEYWORD"), Qt::CaseInsensitive) == 0;
        const bool isBlock = type.compare(QLatin1String("STARTSTOP"), Qt::CaseInsensitive) == 0;
        const bool isNumbers = type.compare(QLatin1String("NUMBERS"), Qt::CaseInsensitive) == 0;
        if (!isKeyword && !isBlock && !isNumbers) {
            ++result.SkippedSections;
            continue;
        }
        const TItemLook l = ReadLook(r, colors);
        if (isNumbers) {
            TSyntaxNumbers& n = cache.Numbers;
            n.Active = true;
            n.Context = l.Context;
            n.Priority = l.Priority;
            n.Scope = l.Scope;
            n.Background = l.Background;
            n.Foreground = l.Foreground;
            n.Bold = l.Style & fsBold;
            n.Italic = l.Style & fsItalic;
            n.Strike = l.Style & fsStrikeOut;
            n.Under = l.Style & fsUnderline;
        } else if (isKeyword) {
            for (int k = 1; k <= 16; ++k) {
                const QString list = r.Str(QStringLiteral("Keyword%1").arg(k).toLatin1().constData());
                if (list.isEmpty())
                    continue;
                const QStringList pieces = separator.isEmpty() ? QStringList{list} : list.split(separator);
                for (const QString& word : pieces) {
                    TExtKeyword kw;
                    kw.Keyword = word;
                    kw.Options = l.Options;
                    kw.Foreground = l.Foreground;
                    kw.Background = l.Background;
                    kw.Priority = std::int16_t(l.Priority);
                    kw.Scope = std::int16_t(l.Scope);
                    kw.Context = std::int16_t(l.Context);
                    kw.Style = l.Style;
                    keywordItems.push_back(std::move(kw));
                }
            }
        } else {
            QString first = r.Str("First");
            if (first == QLatin1String("#13"))
                first = QStringLiteral("\r;");
            const QString last = r.Str("Last");
            int flags = 0;
            if (r.Bool("EndAtPar", false) || last.isEmpty())
                flags |= bfEndAtPar;
            if (r.Bool("Outline", false))
                flags |= bfOutline;
            if (r.Bool("Smart", false))
                flags |= bfSmart;
            if (r.Bool("EndAtWord", false))
                flags |= bfEndAtWord;
            // A block needs a start key; one without can never open and would only cost time.
            if (first.isEmpty()) {
                ++result.SkippedSections;
                continue;
            }
            const QString escape = r.Str("EscapeChar").left(1);
            blocks.Add(first, last, l.Options, l.Style, l.Context, l.Scope, l.Priority, 0, l.Background,
                       l.Foreground, flags, escape);
        }
    }
    for (TExtKeyword& kw : keywordItems)
        keywords.Add(std::move(kw));
    cache.Keywords = keywords.Serialise();
    cache.SS = blocks.Serialise();
    result.Ok = true;
    return result;
}

void ResetChainSyntax(THighlighterChain& chain)
{
    chain.ExHigh.Keywords().Clear();
    chain.ExHigh.StartStopKeys().Clear();
    chain.FuncHigh.Keywords().Clear();
    chain.FuncHigh.StartStopKeys().Clear();
    chain.FuncHigh.FunctionSubs.clear();
    chain.NumbersHigh.SetActive(false);
    chain.ExHigh.SetIndentFoldAfter(QString());
}

bool ApplySyntaxToChain(const TSyntaxCache& cache, THighlighterChain& chain)
{
    ResetChainSyntax(chain);
    if (!cache.Delimiters.isEmpty())
        chain.ApplySyntaxDelimiters(cache.Delimiters);
    chain.ExHigh.SetIndentFoldAfter(cache.IndentFold);
    bool ok = chain.ExHigh.Keywords().Load(cache.Keywords);
    ok = chain.ExHigh.StartStopKeys().Load(cache.SS) && ok;
    if (!cache.Funcs.isEmpty()) {
        chain.FuncHigh.Keywords().Add(cache.Funcs, 0, clTransparent, clTransparent, 0, 1, 0, 2005, 0);
        chain.FuncHigh.FunctionSubs = cache.FuncSub;
    }
    const TSyntaxNumbers& n = cache.Numbers;
    TNumberHighlighter& num = chain.NumbersHigh;
    num.SetActive(n.Active);
    num.ContextNum = n.Context;
    num.SetPriority(n.Priority);
    num.SetScope(n.Scope);
    num.Background = n.Background;
    num.Foreground = n.Foreground;
    num.SetSeparators(chain.ExHigh.Separators());
    // A syntax is a language: its numbers are written as its literals ("0x1F", "3.14f", "1e-3").
    num.CTypeHex = true;
    num.LanguageLiterals = true;
    num.Style = (n.Bold ? fsBold : 0) | (n.Italic ? fsItalic : 0) | (n.Under ? fsUnderline : 0)
        | (n.Strike ? fsStrikeOut : 0);
    chain.ExHigh.ReApplyKeys();
    return ok;
}

std::vector<TSyntaxFileEntry> ListSyntaxFiles(const QStringList& folders)
{
    std::vector<TSyntaxFileEntry> out;
    QStringList seen;
    const QString header = QLatin1String(kSyntaxHeaderSection);
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QStringList names = dir.entryList({QStringLiteral("*.sdf"), QStringLiteral("*.SDF")},
                                                QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& name : names) {
            if (seen.contains(name, Qt::CaseInsensitive))
                continue;
            seen << name;
            const TMemIniFile ini(dir.filePath(name));
            TSyntaxFileEntry e;
            e.FileName = dir.filePath(name);
            e.SyntaxName = ini.ReadString(header, QStringLiteral("SyntaxName"), QStringLiteral("Unknown"));
            e.HasExtensions = ini.ValueExists(header, QStringLiteral("Extensions"));
            e.Extensions = ini.ReadString(header, QStringLiteral("Extensions"), QString());
            out.push_back(std::move(e));
        }
    }
    return out;
}

QString FindSyntaxFile(const QStringList& folders, const QString& ext, QStringList* noHeader)
{
    const QString e = StripDot(ext);
    if (e.isEmpty())
        return QString();
    for (const TSyntaxFileEntry& entry : ListSyntaxFiles(folders)) {
        if (!entry.HasExtensions) {
            if (noHeader)
                *noHeader << entry.FileName;
            continue;
        }
        if (SyntaxExtensionInList(e, entry.Extensions))
            return entry.FileName;
    }
    return QString();
}

TSyntaxCache* FindCachedSyntax(const std::vector<std::unique_ptr<TSyntaxCache>>& caches, const QString& ext)
{
    const QString e = StripDot(ext);
    for (const auto& c : caches)
        if (c && SyntaxExtensionInList(e, c->Extentions))
            return c.get();
    return nullptr;
}
