/*
 * Keeps a settings file in memory as a preamble plus ordered sections of key lines and keyless
 * lines, and writes it back in the encoding it was read in. The constructor decodes the file into
 * FText, and Parse splits that text into names and values that point into FText rather than
 * copying it; readers hand out owning copies. FSectionIndex finds sections, and FKeyIndex maps a
 * section and key to the key's position in that section's Lines, so any change that shifts lines
 * must reindex. Writes set FModified, and UpdateFile saves the result of Text().
 */
#include "core/settings/mem_ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace {

const char* const AnsiCodecName = "windows-1252";

bool IsBlank(QChar c)
{
    // Every control character counts as blank along with the space, so tabs and stray control
    // codes are trimmed too.
    return c.unicode() <= 0x20;
}

QStringView Trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// A string over characters of the store's text, without copying them.
QString RawString(QStringView view)
{
    // The result shares FText's characters, so FText must stay unchanged while any parsed name or
    // value exists. An empty view gives a null string.
    return view.isEmpty() ? QString() : QString::fromRawData(view.data(), view.size());
}

// A copy that owns its characters, for handing out.
QString Copy(const QString& s)
{
    return s.isNull() ? QString() : QString(s.constData(), s.size());
}

// Strict UTF-8 validation (no overlong forms, no surrogates, nothing above U+10FFFF). Stops at the
// first bad byte, so a large binary file is rejected quickly.
bool IsValidUtf8(const QByteArray& bytes, bool* hasMultiByte)
{
    // The loop decodes each multi-byte sequence to check its value. For example, C3 A9: lead C3
    // gives extra=1 and code 0x03, and the continuation A9 adds 0x29, giving 0xE9, which is not
    // below lowest (0x80), so it passes. Leads C0, C1 and F5 to FF are rejected at once.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    *hasMultiByte = false;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned lowest;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            lowest = 0x10000;
        } else {
            return false;
        }
        // end - p counts the lead byte too, so it must exceed extra for all the continuation bytes
        // to be present.
        if (end - p <= extra)
            return false;
        unsigned code = c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        *hasMultiByte = true;
        p += extra + 1;
    }
    return true;
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // The signature has been taken off already; a second one is part of the text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString DecodeAnsi(QByteArrayView bytes)
{
    QStringDecoder decoder(AnsiCodecName);
    // Without a Windows-1252 codec, the bytes are read as Latin-1 instead.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// Returns false when a character cannot be held by Windows-1252.
bool EncodeAnsi(const QString& text, QByteArray* bytes)
{
    QStringEncoder encoder(AnsiCodecName);
    // A false result here makes UpdateFile switch the file to UTF-16.
    if (!encoder.isValid())
        return false;
    *bytes = encoder.encode(text);
    return !encoder.hasError();
}

QByteArray Encode(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Finds the encoding of a file's bytes and returns their text without the signature.
QString DecodeBytes(const QByteArray& bytes, TIniEncoding* encoding)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE")) {
        *encoding = ieUnicode;
        return Decode(QStringConverter::Utf16LE, view.sliced(2));
    }
    if (view.startsWith("\xFE\xFF")) {
        *encoding = ieBigEndian;
        return Decode(QStringConverter::Utf16BE, view.sliced(2));
    }
    if (view.startsWith("\xEF\xBB\xBF")) {
        *encoding = ieUtf8;
        return Decode(QStringConverter::Utf8, view.sliced(3));
    }
    bool multiByte = false;
    if (IsValidUtf8(bytes, &multiByte) && multiByte) {
        *encoding = ieUtf8NoSig;
        return Decode(QStringConverter::Utf8, view);
    }
    *encoding = ieAnsi;
    return DecodeAnsi(view);
}

// Names and values are kept to one line, so Text() never writes a break that Parse would split
// into extra lines.
QString OneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

TMemIniFile::TMemIniFile(const QString& fileName)
    : FFileName(fileName)
{
    // A missing file gives an empty store with no read error, so UpdateFile can create it. Every
    // error path below sets FReadError, which makes UpdateFile refuse to overwrite the file.
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return;
    if (QFileInfo(fileName).isDir()) {
        FReadError = QStringLiteral("The path names a folder, not a file.");
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FReadError = file.errorString();
        return;
    }
    if (file.size() > MaxFileSize) {
        FReadError = QStringLiteral("The file is too large to be a settings file.");
        return;
    }
    {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            FReadError = file.errorString();
            return;
        }
        if (bytes.isEmpty())
            return;
        FText = DecodeBytes(bytes, &FEncoding);
    }
    Parse();
}

TMemIniFile::~TMemIniFile() = default;

size_t IniDetail::FoldedHash(QStringView name, size_t seed)
{
    // Folds by code point, as the case-insensitive comparison does.
    size_t h = seed ^ 0x9E3779B97F4A7C15ull;
    // ASCII letters are lowered directly, and other characters are case-folded by whole code
    // point, with surrogate pairs joined first. Each character is XORed into h and then
    // multiplied.
    const char16_t* p = name.utf16();
    const char16_t* const end = p + name.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += 32;
        } else {
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                c = QChar::surrogateToUcs4(char16_t(c), *p++);
            c = QChar::toCaseFolded(c);
        }
        h = (h ^ c) * 0x100000001B3ull;
    }
    return h;
}

// Splits FText into lines at LF, CR or CRLF and trims each one; blank lines are dropped and are
// not written back. A header reopens an earlier section of the same name, so that section's later
// lines join it. Lines before any header go to FPreamble, lines without a key become keyless
// lines, and a repeated key in a section is dropped.
void TMemIniFile::Parse()
{
    TSection* current = nullptr;
    // A plain pointer walk: this loop sees every character of the file, however large.
    const char16_t* const begin = reinterpret_cast<const char16_t*>(FText.constData());
    const char16_t* const end = begin + FText.size();
    const char16_t* pos = begin;
    int lineNumber = 0;
    const auto odd = [this, &lineNumber](QStringView line) {
        // FFirstOddLine 0 means none has been recorded yet, because lineNumber starts counting at
        // 1. Only the first unexpected non-comment line is kept, cut to 200 characters.
        if (FFirstOddLine == 0 && !line.startsWith(QLatin1Char(';'))) {
            FFirstOddLine = lineNumber;
            FFirstOddText = line.left(200).toString();
        }
    };
    while (pos < end) {
        ++lineNumber;
        const char16_t* lineEnd = pos;
        while (lineEnd < end && *lineEnd != u'\n' && *lineEnd != u'\r')
            ++lineEnd;
        const QStringView line = Trimmed(QStringView(pos, lineEnd));
        pos = lineEnd + 1;
        // CRLF counts as one break, while LF followed by CR counts as two, which yields an empty
        // line that is skipped.
        if (pos < end && *lineEnd == u'\r' && *pos == u'\n')
            ++pos;
        if (line.isEmpty())
            continue;

        // "[]" opens a section whose name is empty.
        if (line.size() >= 2 && line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            const QStringView name = Trimmed(line.sliced(1, line.size() - 2));
            current = FSectionIndex.value(TNameRef{name});
            if (!current) {
                auto section = std::make_unique<TSection>();
                section->Name = RawString(name);
                current = section.get();
                FSectionIndex.insert(TNameRef{current->Name}, current);
                FSections.push_back(std::move(section));
            }
            continue;
        }
        if (!current) {
            odd(line);
            FPreamble.append(RawString(line));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // "=" at position 0 gives no key, so "=x" and "; a=b" are both kept as keyless lines.
        const QStringView key = eq > 0 ? Trimmed(line.first(eq)) : QStringView();
        if (key.isEmpty() || key.front() == QLatin1Char(';')) {
            odd(line);
            current->Lines.push_back(TLine{QString(), RawString(line)});
            continue;
        }
        if (FKeyIndex.contains(TKeyRef{current, key}))
            continue; // the first value is the one every reader sees
        current->Lines.push_back(TLine{RawString(key), RawString(Trimmed(line.sliced(eq + 1)))});
        FKeyIndex.insert(TKeyRef{current, current->Lines.back().Key}, qsizetype(current->Lines.size() - 1));
    }
}

const TMemIniFile::TSection* TMemIniFile::FindSection(QStringView section) const
{
    const TSection* found = FSectionIndex.value(TNameRef{Trimmed(section)});
    // Erased sections stay in the index so that SectionForWrite can revive them, which is why they
    // are filtered out here.
    return found && !found->Erased ? found : nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(QStringView section)
{
    TSection* found = FSectionIndex.value(TNameRef{Trimmed(section)});
    return found && !found->Erased ? found : nullptr;
}

TMemIniFile::TSection& TMemIniFile::SectionForWrite(const QString& section)
{
    // The name is trimmed and made one line, as Parse would trim it when reading it back.
    const QString name = OneLine(Trimmed(section).toString());
    TSection* found = FSectionIndex.value(TNameRef{name});
    if (found) {
        // An erased section is revived in its old place in FSections, and its first spelling is
        // kept even when this call uses a different case.
        found->Erased = false; // back at its old place, under its first spelling
        return *found;
    }
    auto created = std::make_unique<TSection>();
    created->Name = name;
    found = created.get();
    FSectionIndex.insert(TNameRef{found->Name}, found);
    FSections.push_back(std::move(created));
    return *found;
}

const TMemIniFile::TLine* TMemIniFile::FindLine(const QString& section, const QString& key) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = FKeyIndex.constFind(TKeyRef{s, Trimmed(key)});
    return it == FKeyIndex.cend() ? nullptr : &s->Lines[size_t(*it)];
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const TLine* line = FindLine(section, key);
    return line ? Copy(line->Value) : def;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const TLine* line = FindLine(section, key);
    if (!line)
        return def;
    bool ok = false;
    // Text that is not a base-10 int, such as "0x10" or a number beyond int range, gives def.
    const int value = Trimmed(line->Value).toInt(&ok, 10);
    return ok ? value : def;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer reads as true, while text such as "true" is not a number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const TLine* line = FindLine(section, key);
    if (!line)
        return def;
    QString text = Trimmed(line->Value).toString();
    // Files move between machines whose locales write "," or "." as the decimal separator.
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    // NaN and infinities give def.
    return ok && std::isfinite(value) ? value : def;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString name = OneLine(Trimmed(key).toString());
    // A key Parse could not read back as the same key is dropped silently: an empty key, one
    // containing "=", or one starting with "[" or ";".
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.front() == QLatin1Char('[')
        || name.front() == QLatin1Char(';'))
        return;
    TSection& s = SectionForWrite(section);
    const auto it = FKeyIndex.constFind(TKeyRef{&s, name});
    if (it != FKeyIndex.cend()) {
        s.Lines[size_t(*it)].Value = OneLine(value);
    } else {
        s.Lines.push_back(TLine{name, OneLine(value)});
        FKeyIndex.insert(TKeyRef{&s, s.Lines.back().Key}, qsizetype(s.Lines.size() - 1));
    }
    FModified = true;
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // The shortest form that reads back as the same double, written with "." as ReadFloat expects.
    WriteString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindLine(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const TSection* s = FindSection(section)) {
        for (const TLine& line : s->Lines)
            if (!line.Key.isEmpty())
                keys.append(Copy(line.Key));
    }
    return keys;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const auto& s : FSections)
        if (!s->Erased)
            names.append(Copy(s->Name));
    return names;
}

QList<QPair<QString, QString>> TMemIniFile::ReadSectionValues(const QString& section) const
{
    QList<QPair<QString, QString>> values;
    if (const TSection* s = FindSection(section)) {
        for (const TLine& line : s->Lines)
            if (!line.Key.isEmpty())
                values.append(qMakePair(Copy(line.Key), Copy(line.Value)));
    }
    return values;
}

void TMemIniFile::EraseSection(const QString& section)
{
    // The section keeps its place and its index entry, flagged as erased, so a later write brings
    // it back where it was.
    if (TSection* s = FindSection(section)) {
        UnindexSection(s);
        s->Erased = true;
        s->Lines.clear();
        FModified = true;
    }
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key)
{
    TSection* s = FindSection(section);
    if (!s)
        return;
    // The index stores positions in Lines, and erasing one shifts every later position, so the
    // whole section is unindexed and then indexed again.
    const auto it = FKeyIndex.constFind(TKeyRef{s, Trimmed(key)});
    if (it == FKeyIndex.cend())
        return;
    const qsizetype index = *it;
    UnindexSection(s);
    s->Lines.erase(s->Lines.begin() + index);
    IndexSection(s);
    FModified = true;
}

void TMemIniFile::IndexSection(const TSection* section)
{
    for (size_t i = 0; i < section->Lines.size(); ++i)
        if (!section->Lines[i].Key.isEmpty())
            FKeyIndex.insert(TKeyRef{section, section->Lines[i].Key}, qsizetype(i));
}

void TMemIniFile::UnindexSection(const TSection* section)
{
    for (const TLine& line : section->Lines)
        if (!line.Key.isEmpty())
            FKeyIndex.remove(TKeyRef{section, line.Key});
}

QString TMemIniFile::Text() const
{
    const QLatin1String eol("\r\n");
    qsizetype size = 0;
    // Each preamble line takes 2 extra characters for CRLF. A section header takes 6: the
    // brackets, its CRLF and the blank line after the section. Each line takes 3: "=" and CRLF.
    for (const QString& line : FPreamble)
        size += line.size() + 2;
    for (const auto& s : FSections) {
        if (s->Erased)
            continue;
        size += s->Name.size() + 6;
        for (const TLine& line : s->Lines)
            size += line.Key.size() + line.Value.size() + 3;
    }
    QString text;
    text.reserve(size);
    // Piece by piece: no temporary strings, which matters for files of many megabytes.
    for (const QString& line : FPreamble) {
        text += line;
        text += eol;
    }
    for (const auto& s : FSections) {
        if (s->Erased)
            continue;
        text += QLatin1Char('[');
        text += s->Name;
        text += QLatin1Char(']');
        text += eol;
        for (const TLine& line : s->Lines) {
            // Keyless lines, such as comments, are written back as their text alone.
            if (!line.Key.isEmpty()) {
                text += line.Key;
                text += QLatin1Char('=');
            }
            text += line.Value;
            text += eol;
        }
        text += eol;
    }
    return text;
}

bool TMemIniFile::UpdateFile(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Nothing is written when there is no file name or the file failed to read, so a file that
    // could not be read is never replaced.
    if (FFileName.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    if (!FReadError.isEmpty())
        return fail(QStringLiteral("The file could not be read and is left as it is: ") + FReadError);

    const QString text = Text();
    QByteArray bytes;
    // When a character has no ANSI form, the file becomes UTF-16LE with a signature for this save
    // and every later one.
    if (FEncoding == ieAnsi && !EncodeAnsi(text, &bytes))
        FEncoding = ieUnicode; // keep every character rather than the file's encoding
    switch (FEncoding) {
    case ieAnsi:
        break;
    case ieUnicode:
        bytes = QByteArray("\xFF\xFE", 2) + Encode(QStringConverter::Utf16LE, text);
        break;
    case ieBigEndian:
        bytes = QByteArray("\xFE\xFF", 2) + Encode(QStringConverter::Utf16BE, text);
        break;
    case ieUtf8:
        bytes = QByteArray("\xEF\xBB\xBF", 3) + Encode(QStringConverter::Utf8, text);
        break;
    case ieUtf8NoSig:
        bytes = Encode(QStringConverter::Utf8, text);
        break;
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file in place.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    // FModified is cleared only after a successful commit.
    FModified = false;
    return true;
}

bool TMemIniFile::WriteSingleKey(const QString& fileName, const QString& section, const QString& key,
                                 const QString& value, QString* error)
{
    // Loads the whole file, changes one key and saves it all, keeping every other line. A file
    // that fails to read is reported and left unchanged.
    TMemIniFile ini(fileName);
    ini.WriteString(section, key, value);
    return ini.UpdateFile(error);
}

bool TMemIniFile::WriteSingleInteger(const QString& fileName, const QString& section, const QString& key, int value,
                                     QString* error)
{
    return WriteSingleKey(fileName, section, key, QString::number(value), error);
}

bool TMemIniFile::WriteSingleBool(const QString& fileName, const QString& section, const QString& key, bool value,
                                  QString* error)
{
    return WriteSingleKey(fileName, section, key, value ? QStringLiteral("1") : QStringLiteral("0"), error);
}
