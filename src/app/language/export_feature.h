// The export feature: the current document to an HTML or RTF file, and the copies to the
// clipboard (Copy, Cut, Copy Append and Copy As RTF with their RTF, Copy As HTML, Copy as HTML
// Code).
#pragma once

#include <QObject>

class TFrmEditor;
class TMainHost;

class TExportFeature : public QObject
{
    Q_OBJECT
public:
    // Registers the export commands and the Copy command.
    explicit TExportFeature(TMainHost& host);

    // Writes a document to a file; false (after telling the user) when it could not be written.
    bool DoExportHTML(TFrmEditor* frame, const QString& fileName);
    bool DoExportRTF(TFrmEditor* frame, const QString& fileName);
    void DoCopyHtml(TFrmEditor* frame);
    void DoCopyHtmlCode(TFrmEditor* frame);
    // Copies the selection (or, with "CopyCutNoSelection", the caret's line) as text, with its
    // RTF when asked; cut takes it out of the document, append adds it to the clipboard's text.
    void DoCopy(TFrmEditor* frame, bool cut, bool append, bool includeRtf);

private:
    void CmdExportToHTMLExecute();
    void CmdExportToRTFExecute();

    TMainHost& FHost;
};
