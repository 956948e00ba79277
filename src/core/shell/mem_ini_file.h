/*
 * Declares the in-memory INI store: sections and keys match in any letter case, and changes stay
 * in memory until UpdateFile.
 */
#pragma once
#include <QMap>
#include <QString>
// TEMPORARY STUB — replaced by the real store.
class TMemIniFile {
public:
    explicit TMemIniFile(const QString& f);
    bool SectionExists(const QString& s) const;
    int ReadInteger(const QString& s, const QString& k, int d) const;
    // Any stored integer other than 0 reads as true; a missing or non-numeric value gives d.
    bool ReadBool(const QString& s, const QString& k, bool d) const { return ReadInteger(s, k, d ? 1 : 0) != 0; }
    void WriteInteger(const QString& s, const QString& k, int v);
    bool UpdateFile(QString* e = nullptr);
    static bool WriteSingleKey(const QString& f, const QString& s, const QString& k, const QString& v);
private:
    QString F; QMap<QString, QMap<QString, QString>> M;
};
