/*
 * Turns files and text into the line lists a comparison works on, and keeps the dialog's path
 * histories in a settings section. LoadCompareFile opens the file, rejects it past maxBytes, reads
 * it, detects and decodes the encoding, then splits the text with SplitCompareLines; lines is
 * cleared first, so any failure leaves it empty.
 */
#include "core/compare/compare_source.h"

#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"
#include "core/files/text_file.h"

#include <QFile>

QStringList SplitCompareLines(const QString& text)
{
    QStringList lines;
    lines.reserve(text.count(QLatin1Char('\n')) + 1);
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Almost every character is above CR: one comparison rules it out.
        const char16_t c = data[i];
        if (c > u'\r' || (c != u'\n' && c != u'\r'))
            continue;
        lines.append(QString(text.constData() + start, i - start));
        // A CR right before an LF makes one break; skipping the LF keeps it from ending an empty
        // line, so "a\r\nb" gives "a" and "b".
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // start equals n when the text ends with a break, so no empty last line is added.
    if (start < n)
        lines.append(QString(text.constData() + start, n - start));
    return lines;
}

bool LoadCompareFile(const QString& fileName, bool detectUtf8NoSig, QStringList& lines, QString* error,
                     qint64 maxBytes)
{
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("The file is too large to compare");
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const TVMEncoding encoding = DetectEncoding(bytes, detectUtf8NoSig);
    lines = SplitCompareLines(DecodeText(bytes, encoding).Text);
    return true;
}

QStringList ReadCompareHistory(const TMemIniFile& ini, const QString& section)
{
    return ReadListSection(ini, section);
}

void WriteCompareHistory(TMemIniFile& ini, const QString& section, const QStringList& entries)
{
    // Erasing first drops the keys left over from an earlier, longer list.
    ini.EraseSection(section);
    WriteListSection(ini, section, entries);
}
