// TOutputService: the output window as every part of the program writes to it (external tools,
// the expression calculator, followed documents, plug-ins and scripts).
#pragma once

#include <QString>
#include <QStringList>

class TOutputService
{
public:
    virtual ~TOutputService() = default;

    // Appends one line; a text with line breaks (CR, LF or CR LF) becomes several lines.
    virtual void AddLine(const QString& text) = 0;
    // Appends lines in one go (much faster than one by one for many lines).
    virtual void AddLines(const QStringList& lines) = 0;
    virtual void Clear() = 0;
    // The window's whole text.
    virtual QString Text() const = 0;
    // Brings the output window to the front; with focus set it takes the keyboard focus.
    virtual void ShowOutput(bool focus = false) = 0;
};
