// TActiveContent: the live feedback of one editor pane: the bracket matching the one at the caret
// (or the error colour for a bracket without partner), the closing bracket put in place as an
// opening one is typed, and the address under the pointer underlined while Ctrl is held (a
// Ctrl+click opens it through the frame's highlighter and the shell-open stand-in).
#pragma once

#include "core/navigation/bracket_match.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class TEditorControl;

struct TActiveContentOptions {
    bool HighlightBrackets = true;
    bool SmartBrackets = false;
    QColor BracketColor = QColor(0x71, 0xD0, 0xFF);
    QColor ErrorColor = Qt::red;
    QString Brackets = QStringLiteral("([{<");  // the syntax's "brackets" value
    QString Delimiters;                         // word separators besides blanks
    bool ActiveLinks = true;                    // underline addresses under the pointer with Ctrl
};

class TActiveContent : public QObject
{
    Q_OBJECT
public:
    // Lives as a child of the editor; Of finds it.
    explicit TActiveContent(TEditorControl* editor);
    static TActiveContent* Of(const TEditorControl* editor);

    void SetOptions(const TActiveContentOptions& options);
    const TActiveContentOptions& Options() const { return FOptions; }
    // Highlights the bracket at the caret again (the editor reports caret moves itself).
    void UpdateBrackets();
    // The link underlined now, as (start, length) in the text; length 0 when none.
    QPair<int, int> ShownLink() const { return FLink; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TypedKey(QKeyEvent* key);
    // Underlines the link at a point of the viewport (none for an invalid point or without Ctrl).
    void ShowLinkAt(const QPoint& point, bool control);

    TEditorControl* FEditor;
    QPair<int, int> FLink{0, 0};
    TActiveContentOptions FOptions;
    TBracketKinds FKinds;
};
