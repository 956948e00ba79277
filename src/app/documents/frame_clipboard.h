// Copy, cut and paste of an editor frame with the program's own clipboard formats: whole-line
// copies (the caret's line without a selection), the indent text that lets a paste take the
// indentation of its new place, column blocks and appending to what the clipboard holds.
#pragma once

#include <functional>

class QString;
class TFrmEditor;
struct TEditorOptions;

struct TCopyRequest
{
    bool Cut = false;
    bool Append = false;
    // Copies the caret's line when nothing is selected ("CopyCutNoSelection").
    bool WholeLineWithoutSelection = true;
    // The RTF of the selection (line < 0) or of one line; empty when no RTF goes along.
    std::function<QString(int line)> Rtf;
};

// Copies (and cuts) by the request; false when nothing was copied.
bool FrameCopy(TFrmEditor* frame, const TEditorOptions& options, const TCopyRequest& request);
// Puts a text on the clipboard the way a copy of that kind would: with the column-block, indent
// and whole-line markers asked for (the indent text is the text itself), without RTF.
void PutClipboardText(const QString& text, bool columnBlock, bool indentPaste, bool wholeLine);
// Pastes the clipboard's text into the frame's editor by the whole-line, column-block and
// indent rules, as one undo step.
void FramePaste(TFrmEditor* frame, const TEditorOptions& options);
