// The typing and clipboard rules of the editor frame, as pure functions over text: comment
// continuation after Enter, Tab with spaces, Shift+Tab without a selection, the indent text of a
// copy and the indented paste.
#pragma once

#include "core/text/paragraph_source.h"

#include <QString>
#include <QStringList>

// The display column of the end of `text` (tabs expanded to the next multiple of tabWidth).
int DisplayWidth(QStringView text, int tabWidth);

// What Enter continues after it made a new line: the line-comment marker (and a space when the
// marker is followed by one in the line above) when the line where Enter was pressed is not
// blank and begins, after its blanks, with the marker; empty otherwise.
QString CommentContinuation(QStringView lineAbove, const QString& marker);

// The spaces Tab inserts at a display column: up to the next tab stop, a full tab width on a stop.
int SpacesToTabStop(int displayColumn, int tabWidth);

// How many characters Shift+Tab without a selection deletes before the caret, given the caret
// line's text up to the caret: a tab, or the spaces back to the previous tab stop (stopping at the
// first other character); 0 when neither stands before the caret.
int ShiftTabDeleteCount(QStringView beforeCaret, int tabWidth);

// The indent text of a copy: the selection without the indentation its first line had. column is
// the selection start's column in its first paragraph, firstParagraph that paragraph's text;
// lines are split at "\r\n", "\n" or "\r" and joined again with the break they had.
QString IndentText(const QString& selection, QStringView firstParagraph, int column);

// The prefix an indented paste gives every line after the first: for each column before the
// caret, the caret line's character when it is a tab or a space, else a space; virtual indentation
// (the caret beyond the end of its line) adds spaces.
QString PastePrefix(QStringView caretLine, int caretColumn, int virtualSpaces = 0);

struct TIndentedPaste
{
    QString Text;        // what is inserted at the caret
    QString AfterCaret;  // the prefix inserted once more at the caret afterwards, or empty
};

// An indented paste of indentText at a caret whose line is caretLine: every non-empty line after
// the first gets prefix, the lines are joined by lineBreak, with a final break only when the text
// ended with one; the prefix goes once more at the caret when the text ended with a line break or
// the caret's line is empty.
TIndentedPaste IndentedPaste(const QString& indentText, const QString& prefix, const QString& lineBreak,
                             bool caretLineEmpty);
