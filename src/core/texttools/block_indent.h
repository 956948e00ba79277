// Block indentation: the pure parts of indenting and unindenting the selected lines or the rows of
// a column block by one step (a tab, or width spaces).
//
// What it does not do: choose the lines (the caller passes the paragraphs a selection covers or a
// block's rows), move selections, or touch a document.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

struct TIndentStep {
    bool Indent = true;      // false: unindent
    bool UseSpaces = false;  // the document indents with spaces rather than tabs
    int Width = 4;           // the tab width: spaces per step (below 1 counts as 1)
};

// One paragraph of a line selection, or nothing when it is left alone.
//   Tabs:   paragraphs that are empty or only tabs are left alone; indent puts a tab in front;
//           unindent takes away a leading tab, or else up to Width leading spaces.
//   Spaces: paragraphs that are empty or only spaces are left alone; indent puts Width spaces in
//           front; unindent takes away as many leading spaces as there are, up to Width.
std::optional<QString> IndentParagraph(const QString& text, const TIndentStep& step);

// IndentParagraph over a run of paragraphs in UTF-8 with their line breaks (CR LF, LF or CR), all
// in one pass and without decoding: the rules look only at the leading tabs and spaces. Returns
// the text as it becomes.
QByteArray IndentParagraphsUtf8(QByteArrayView text, const TIndentStep& step);

// The rows of a column block (its text within the block, top to bottom), or nothing when nothing
// is to be done.
//   Indent: every non-blank row gets a tab (or Width spaces) in front.
//   Unindent with tabs: every row that begins with a tab loses one; nothing when the first
//           non-blank row has none.
//   Unindent with spaces: every row that begins with at least Width spaces loses Width characters;
//           nothing when the first non-blank row begins with fewer.
//   In both unindents a row that is empty or only the indent character counts as indented as
//   the row above it (the first row as not indented).
std::optional<QStringList> IndentBlockRows(const QStringList& rows, const TIndentStep& step);
