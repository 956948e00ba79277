// The Edit menu's clipboard commands for a text field outside the documents: when the keyboard
// focus is in a panel (the output window, the search results) or a field (the find bar), Copy,
// Cut, Paste and Select All chosen from the menu act there, as their keys do.
#pragma once

enum TFocusedTextCommand { ftCopy, ftCut, ftPaste, ftSelectAll };

// True when the focused widget is such a field and took the command; false when the focus is in
// a document (or nowhere), which the command then serves as usual.
bool RunInFocusedText(TFocusedTextCommand command);
