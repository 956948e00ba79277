// IParagraphSource: read access to a document's paragraphs, for engines that must not know the
// editor control. TStringListSource is the plain implementation used by tests and tools.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class IParagraphSource
{
public:
    virtual ~IParagraphSource() = default;
    virtual int ParagraphCount() const = 0;
    // The paragraph's text without its line break. Valid until the next change of the document.
    virtual QStringView ParagraphText(int index) const = 0;
};

class TStringListSource : public IParagraphSource
{
public:
    TStringListSource() = default;
    explicit TStringListSource(QStringList lines) : Lines(std::move(lines)) {}
    int ParagraphCount() const override { return int(Lines.size()); }
    QStringView ParagraphText(int index) const override { return Lines[index]; }

    QStringList Lines;
};
