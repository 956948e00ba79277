/*
 * Holds an INI file in memory as a map from section to a key/value map, with section and key names
 * stored in lower case so every lookup ignores letter case. The constructor reads the whole file
 * once. Reads and writes then touch only the map until UpdateFile writes all sections back.
 * WriteSingleKey does that whole round trip for one key.
 */
#include "core/shell/mem_ini_file.h"
#include <QFile>
#include <QStringDecoder>
TMemIniFile::TMemIniFile(const QString& f) : F(f) {
    // A file that cannot be opened leaves the map empty, so every read returns its default.
    QFile file(f); if (!file.open(QIODevice::ReadOnly)) return;
    // A file that starts with the UTF-16 little-endian byte order mark is decoded as UTF-16
    // without the mark; any other file is read as UTF-8.
    QByteArray b = file.readAll(); QString t = b.startsWith("\xFF\xFE") ? QStringDecoder(QStringDecoder::Utf16LE).decode(b.mid(2)) : QString::fromUtf8(b);
    // Lines before any header go under the empty section name. A header's name drops its first and
    // last characters, and M[sec] creates the section even when it has no keys. Other lines split
    // at their first "=", and lines with neither form are skipped.
    QString sec; for (QString l : t.split(QLatin1Char('\n'))) { l = l.trimmed(); if (l.startsWith(QLatin1Char('['))) { sec = l.mid(1, l.size()-2).toLower(); M[sec]; } else if (l.contains(QLatin1Char('='))) M[sec][l.section(QLatin1Char('='),0,0).trimmed().toLower()] = l.section(QLatin1Char('='),1).trimmed(); }
}
bool TMemIniFile::SectionExists(const QString& s) const { return M.contains(s.toLower()); }
// A missing section or key gives an empty string, which fails toInt, so d comes back; the same
// happens for text that is not a number.
int TMemIniFile::ReadInteger(const QString& s, const QString& k, int d) const { bool ok; int v = M.value(s.toLower()).value(k.toLower()).toInt(&ok); return ok ? v : d; }
void TMemIniFile::WriteInteger(const QString& s, const QString& k, int v) { M[s.toLower()][k.toLower()] = QString::number(v); }
// Sections and keys come out in the map's sorted lower-case order, as UTF-8 without a byte order
// mark.
bool TMemIniFile::UpdateFile(QString*) { QFile f(F); if (!f.open(QIODevice::WriteOnly)) return false; QString t; for (auto it = M.begin(); it != M.end(); ++it) { t += QLatin1Char('[') + it.key() + QStringLiteral("]\n"); for (auto j = it->begin(); j != it->end(); ++j) t += j.key() + QLatin1Char('=') + j.value() + QLatin1Char('\n'); } f.write(t.toUtf8()); return true; }
bool TMemIniFile::WriteSingleKey(const QString& f, const QString& s, const QString& k, const QString& v) { TMemIniFile i(f); i.M[s.toLower()][k.toLower()] = v; return i.UpdateFile(); }
