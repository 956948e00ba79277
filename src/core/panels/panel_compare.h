// The text comparison the side panels sort with: through the locale, with sort keys made once
// per row so that large lists sort quickly.
#pragma once

#include <QCollator>
#include <QString>

// The text with only its ASCII letters upper-cased: other letters are left to the locale.
QString UpperAscii(const QString& text);

class TPanelCollator
{
public:
    using TKey = QCollatorSortKey;
    // Case counts unless ignoreCase is set.
    explicit TPanelCollator(bool ignoreCase = false);
    TKey Key(const QString& text) const { return FCollator.sortKey(text); }
    int Compare(const QString& a, const QString& b) const { return FCollator.compare(a, b); }

private:
    QCollator FCollator;
};
