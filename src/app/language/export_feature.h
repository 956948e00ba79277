// The export feature: the current document to an HTML or RTF file, and the formatted copies to
// the clipboard (Copy As HTML, Copy as HTML Code, Copy As RTF, and Copy with its RTF).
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
    // RTF when asked.
    void DoCopy(TFrmEditor* frame, bool includeRtf);

private:
    void CmdExportToHTMLExecute();
    void CmdExportToRTFExecute();

    TMainHost& FHost;
};
