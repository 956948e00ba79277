// The text of a command's hint as the hint window shows it: a marked title line with the
// shortcut, and the description below.
#pragma once

#include <QString>

// The character that opens a hint and marks its first line as the title.
inline constexpr char16_t HintTitleMark = u'\u0001';

// HintTitleMark, the title, " (" + shortcut + ")" when there is a shortcut, CR LF and the
// description (which may hold further CR LF line breaks). It does not translate or check the
// shortcut text; an empty description still gives the CR LF.
QString CommandHintText(const QString& title, const QString& shortcut, const QString& description);

// The hint as a tooltip shows it: without the title mark, with "\n" between the lines.
QString HintTooltip(const QString& hint);

// The description of a hint on one line, for a status bar: its line breaks removed (a line
// that goes on below ends in a blank of its own).
QString HintStatusText(const QString& hint);
