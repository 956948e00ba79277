// The settings store: an INI-style text file read into memory once, changed there and written back whole.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The byte form of an INI file on disk. The numbers are those of the editor's document encodings.
enum TIniEncoding {
    ieAnsi = 0,      // Windows-1252, no signature
    ieUnicode = 1,   // FF FE, then UTF-16 little-endian
    ieBigEndian = 2, // FE FF, then UTF-16 big-endian
    ieUtf8 = 3,      // EF BB BF, then UTF-8
    ieUtf8NoSig = 4, // UTF-8 without signature
};

namespace IniDetail {
// A hash of a name that ignores case, agreeing with QStringView::compare(..., Qt::CaseInsensitive).
size_t FoldedHash(QStringView name, size_t seed);
} // namespace IniDetail

// An INI file held in memory.
//
// Reading: the whole file is read once by the constructor. Its encoding is found from the byte-order
// mark (UTF-16 LE/BE, UTF-8); without one, bytes that are valid UTF-8 and hold a multi-byte sequence
// are UTF-8, anything else is Windows-1252. A missing file gives an empty store that will be written
// as UTF-16 LE with a byte-order mark, and so does an empty file. Lines end in CR LF, LF or CR.
// A trimmed line "[name]" opens a section; "key=value" is split at the first "=", and the spaces
// (and other characters up to U+0020) around key and value are dropped. Section and key names are
// compared without regard to case and keep the spelling they were first given. A section that
// appears twice is one section; a key that appears twice in a section keeps its first value and
// loses the later line. Lines the store does not understand (comments, lines without "=", lines
// before the first section) are kept where they are and written back unchanged, as are sections
// and keys the program never asks for.
//
// Writing: changes stay in memory until UpdateFile, which writes the whole file in its encoding
// through a temporary file in the same folder that is then renamed over the old one. When the text
// no longer fits an ANSI file (a character Windows-1252 cannot hold), the file becomes UTF-16 LE
// with a byte-order mark rather than lose the character.
//
// What it does not do: it never throws, never locks the file and never merges changes that another
// process wrote since the file was read (the last writer wins). It keeps no blank lines, writing one
// blank line after each section instead. A file that exists but could not be read is never
// overwritten.
class TMemIniFile
{
public:
    explicit TMemIniFile(const QString& fileName);
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    QString FileName() const { return FFileName; }
    TIniEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TIniEncoding encoding) { FEncoding = encoding; }
    // Why an existing file could not be read; empty when it was read or did not exist.
    QString ReadError() const { return FReadError; }
    // The first line of the file that is none of a section header, a key with its value, a
    // comment or a blank line (1-based, 0 when every line is one of them), and its text: where a
    // damaged or hand-edited file stops making sense. The line itself is kept as it was.
    int FirstOddLine() const { return FFirstOddLine; }
    QString FirstOddLineText() const { return FFirstOddText; }
    // True once anything was written, erased or deleted since the file was read.
    bool Modified() const { return FModified; }

    // The value of a key, or def when the key is absent. Values are returned as stored.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A decimal integer with an optional sign; def when absent, not a number or out of range.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer: true for any number other than 0; def when the value is not a number.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // A decimal number written with "." or "," as the decimal separator; def when it is not a
    // finite number.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    // Sets a key in memory, adding the section and the key at their ends when they are new.
    // Line breaks in names and values become spaces, so a value can never add lines to the file.
    // A key that is empty, holds "=" or begins with "[" or ";" could not be read back and is ignored.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);
    // Written with "." as the decimal separator and as few digits as give the value back.
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The key names of a section in file order (lines without "=" are not keys).
    QStringList ReadSection(const QString& section) const;
    // The section names in file order.
    QStringList ReadSections() const;
    // The keys of a section with their values, in file order.
    QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;
    // Removes a section with all its lines. Writing to it again puts it back at its old place.
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the whole store to FileName(). Returns false, with the reason in *error, when the file
    // cannot be written or when it exists but could not be read (so it is not replaced).
    bool UpdateFile(QString* error = nullptr);

    // The text UpdateFile writes, before it is encoded.
    QString Text() const;

    // Short open-change-write of one key, for settings that are stored the moment they change.
    static bool WriteSingleKey(const QString& fileName, const QString& section, const QString& key,
                               const QString& value, QString* error = nullptr);
    static bool WriteSingleInteger(const QString& fileName, const QString& section, const QString& key, int value,
                                   QString* error = nullptr);
    static bool WriteSingleBool(const QString& fileName, const QString& section, const QString& key, bool value,
                                QString* error = nullptr);

    // Files larger than this are not read (a settings file is a few kilobytes; this guards memory).
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;

private:
    // Names and values read from the file are views into FText (QString::fromRawData), so that
    // loading makes no string per line; what the program writes is held in strings of its own.
    // A view never leaves the class: every string handed out is a copy.
    struct TLine
    {
        QString Key;   // empty for a kept line that is not a key
        QString Value; // the whole line when Key is empty
    };
    struct TSection
    {
        QString Name;
        bool Erased = false;
        std::vector<TLine> Lines;
    };
    // Names compared and hashed without regard to case. The view points into a TSection's Name
    // or a TLine's Key, whose characters never move while the index holds them.
    struct TNameRef
    {
        QStringView Name;
        friend bool operator==(const TNameRef& a, const TNameRef& b)
        {
            return a.Name.compare(b.Name, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const TNameRef& k, size_t seed = 0) { return IniDetail::FoldedHash(k.Name, seed); }
    };
    // One index for the keys of all sections: a hash per section would cost more than the
    // section itself in a file of many small sections.
    struct TKeyRef
    {
        const TSection* Section;
        QStringView Key;
        friend bool operator==(const TKeyRef& a, const TKeyRef& b)
        {
            return a.Section == b.Section && a.Key.compare(b.Key, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const TKeyRef& k, size_t seed = 0)
        {
            return IniDetail::FoldedHash(k.Key, qHash(k.Section, seed));
        }
    };

    void Parse();
    const TSection* FindSection(QStringView section) const;
    TSection* FindSection(QStringView section);
    TSection& SectionForWrite(const QString& section);
    const TLine* FindLine(const QString& section, const QString& key) const;
    void IndexSection(const TSection* section);
    void UnindexSection(const TSection* section);

    QString FFileName;
    TIniEncoding FEncoding = ieUnicode;
    QString FReadError;
    int FFirstOddLine = 0;
    QString FFirstOddText;
    bool FModified = false;
    QString FText;         // the file as read; never changed, since lines point into it
    QStringList FPreamble; // lines before the first section
    // Sections in file order; an erased section keeps its place until it is written again.
    std::vector<std::unique_ptr<TSection>> FSections;
    QHash<TNameRef, TSection*> FSectionIndex;
    QHash<TKeyRef, qsizetype> FKeyIndex; // index into the section's Lines
};
