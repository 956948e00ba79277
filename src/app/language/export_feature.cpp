/*
 * Connects the export and clipboard commands to the current document's formatted text. Each
 * operation builds a fresh TFrameWriters around the frame's editor and highlighter and sets up the
 * HTML or RTF writer for its case. Exports then save to a file picked through a save dialog, and
 * copies put the result on the clipboard. Copy and Cut hand the work to RunInFocusedText first and
 * fall back to the document only when it returns false. Every clipboard operation ends with
 * UpdateControls, so command states follow the new clipboard.
 */
#include "app/language/export_feature.h"

#include "app/documents/focused_text.h"
#include "app/documents/frame_clipboard.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/editor/editor_formatted_source.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/ui/task_dialog.h"
#include "core/export/plus_to_html.h"
#include "core/export/plus_to_rtf.h"
#include "core/shell/clipboard_formats.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// A frame's writers, bound to its editor control, with the frame's settings.
struct TFrameWriters {
    // Both writers keep the address of Source, a member of this same struct, so a copy or move
    // would leave them reading the old object. Every use here builds one on the stack and drops it
    // at the end of the call. The fixed title is only a default: the exports replace it, and the
    // HTML-code copy clears it.
    explicit TFrameWriters(TFrmEditor* frame) : Source(frame->Editor(), frame->Highlighter())
    {
        PlusToHTML.PlusMemo = &Source;
        PlusToHTML.Title = QStringLiteral("Quillory HTML");
        PlusToRTF.PlusMemo = &Source;
    }
    TEditorFormattedSource Source;
    TPlusToHTML PlusToHTML;
    TPlusToRTF PlusToRTF;
};

// The title of an exported page: the document's file name when the file is on disk.
QString ExportTitle(const TFrmEditor* frame)
{
    // An unsaved document gives an empty title; a document saved as "notes.txt" gives "notes.txt",
    // without its folder.
    return frame->FileExists() ? QFileInfo(frame->State().Document).fileName() : QString();
}

// The save dialog for an export: the document's name up to its first "." with the new extension,
// in the document's folder. Only the name is cut at the dot, never a folder.
TFileDialogInfo ExportDialog(const TFrmEditor* frame, const QString& title, const QString& extension,
                             const QString& filter)
{
    TFileDialogInfo ask;
    ask.Title = title;
    ask.Save = true;
    // An unsaved document has no file name, so its display name is used instead.
    QString name = frame->FileExists() ? QFileInfo(frame->State().Document).fileName() : frame->DisplayName();
    // Cut at the first dot, so "report.final.txt" with extension "htm" becomes "report.htm"; a
    // name without a dot is kept whole.
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    ask.FileName = name + QLatin1Char('.') + extension;
    // Unsaved documents start the dialog in the home folder.
    ask.Folder = frame->FileExists() ? QFileInfo(frame->State().Document).absolutePath() : QDir::homePath();
    // The export's own filter comes first, so it is the one selected when the dialog opens.
    ask.Filters = {filter, QStringLiteral("All Files (*)")};
    ask.DefaultSuffix = extension;
    return ask;
}

// Returns an empty string when the dialog is cancelled or gives no file. A name without a suffix
// gets the default one: "page" becomes "page.htm", while "page.html" stays as it is.
QString ChosenFile(const TFileDialogInfo& ask, QWidget* parent)
{
    const TFileDialogResult chosen = TDialogService::AskFile(ask, parent);
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return QString();
    QString file = chosen.Files.first();
    if (QFileInfo(file).suffix().isEmpty() && !ask.DefaultSuffix.isEmpty())
        file += QLatin1Char('.') + ask.DefaultSuffix;
    return file;
}

// The reason comes from the writer's error text and is appended after the quoted file name, shown
// in the platform's separators.
void ShowCreateError(const QString& fileName, const QString& reason, QWidget* parent)
{
    TDialogService::ShowMessage(tiError, QStringLiteral("Cannot create file \"%1\". %2")
                                             .arg(QDir::toNativeSeparators(fileName), reason),
                                QString(), parent);
}

}  // namespace

// Parented to the host window, so it lives as long as the window. Each handler looks up the
// current frame when it runs, not when it is registered, and the Do methods return at once on a
// null frame.
TExportFeature::TExportFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("ExportFeature"));
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdExportToHTML", [this] { CmdExportToHTMLExecute(); });
    commands->SetHandler("CmdExportToRTF", [this] { CmdExportToRTFExecute(); });
    commands->SetHandler("CmdCopyAsHTML", [this] { DoCopyHtml(FHost.CurrentFrame()); });
    commands->SetHandler("CmdCopyAsHtmlCode", [this] { DoCopyHtmlCode(FHost.CurrentFrame()); });
    // Copy As RTF always carries RTF, whatever IncludeRTFOnCopy says.
    commands->SetHandler("CmdCopyAsRTF", [this] { DoCopy(FHost.CurrentFrame(), false, false, true); });
    // The plain Copy carries the RTF of the selection too when the settings ask for it.
    commands->SetHandler("CmdCopy", [this] {
        if (RunInFocusedText(ftCopy))
            return;
        DoCopy(FHost.CurrentFrame(), false, false, FHost.EditorOptions().IncludeRTFOnCopy);
    });
    // Cut takes the same route as Copy, with the text also removed from the document.
    commands->SetHandler("CmdCut", [this] {
        if (RunInFocusedText(ftCut))
            return;
        DoCopy(FHost.CurrentFrame(), true, false, FHost.EditorOptions().IncludeRTFOnCopy);
    });
    // Copy Append goes straight to the document, without trying the focused text control first.
    commands->SetHandler("CmdCopyAppend", [this] {
        DoCopy(FHost.CurrentFrame(), false, true, FHost.EditorOptions().IncludeRTFOnCopy);
    });
}

void TExportFeature::CmdExportToHTMLExecute()
{
    // Without a document the command does nothing and no dialog opens.
    if (!FHost.CurrentFrame())
        return;
    const QString file = ChosenFile(ExportDialog(FHost.CurrentFrame(), QStringLiteral("Export HTML"), QStringLiteral("htm"),
                                                 QStringLiteral("HTML files (*.htm *.html)")),
                                    FHost.HostWindow());
    // An empty name means the user cancelled, so nothing is written.
    if (!file.isEmpty())
        DoExportHTML(FHost.CurrentFrame(), file);
}

void TExportFeature::CmdExportToRTFExecute()
{
    if (!FHost.CurrentFrame())
        return;
    const QString file = ChosenFile(ExportDialog(FHost.CurrentFrame(), QStringLiteral("Export RTF"), QStringLiteral("rtf"),
                                                 QStringLiteral("RTF files (*.rtf)")),
                                    FHost.HostWindow());
    if (!file.isEmpty())
        DoExportRTF(FHost.CurrentFrame(), file);
}

// Line backgrounds are turned off for the file, and the title becomes the document's file name.
// The error text filled in by SaveToFile goes into the message the user sees.
bool TExportFeature::DoExportHTML(TFrmEditor* frame, const QString& fileName)
{
    TFrameWriters writers(frame);
    writers.PlusToHTML.LineBackground = false;
    writers.PlusToHTML.Title = ExportTitle(frame);
    QString error;
    if (writers.PlusToHTML.SaveToFile(fileName, true, true, &error))
        return true;
    ShowCreateError(fileName, error, FHost.HostWindow());
    return false;
}

// The RTF writer keeps the defaults TFrameWriters gives it; only the HTML export adjusts its
// writer.
bool TExportFeature::DoExportRTF(TFrmEditor* frame, const QString& fileName)
{
    TFrameWriters writers(frame);
    QString error;
    if (writers.PlusToRTF.SaveToFile(fileName, true, false, &error))
        return true;
    ShowCreateError(fileName, error, FHost.HostWindow());
    return false;
}

void TExportFeature::DoCopyHtml(TFrmEditor* frame)
{
    if (!frame)
        return;
    TFrameWriters writers(frame);
    writers.PlusToHTML.Title = ExportTitle(frame);
    auto* data = new QMimeData;
    // The plain-text part is the selection, or empty when nothing is selected.
    data->setText(frame->Editor()->HasSelection() ? frame->Editor()->SelectedText() : QString());
    const QString html = writers.PlusToHTML.Selection();
    // The same HTML goes under two types: wrapped by HtmlClipboardData under the program's
    // clipboard format, and as a whole page under the standard type.
    data->setData(ClipboardFormatMime(QString::fromLatin1(cfHtmlFormat)), HtmlClipboardData(html));
    // Other programs here read the page itself under the standard type.
    data->setData(ClipboardStandardMime(QString::fromLatin1(cfHtmlFormat)), HtmlClipboardPage(html));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    // Refreshes command states so commands such as Paste see the new clipboard.
    FHost.UpdateControls();
}

void TExportFeature::DoCopyHtmlCode(TFrmEditor* frame)
{
    if (!frame)
        return;
    TFrameWriters writers(frame);
    // With the font, body, head, doctype and title all switched off, only the markup of the
    // selection is left, and it goes to the clipboard as plain text.
    writers.PlusToHTML.BaseFont = false;
    writers.PlusToHTML.BodyTag = false;
    writers.PlusToHTML.HeadTag = false;
    writers.PlusToHTML.DocType.clear();
    writers.PlusToHTML.Title.clear();
    QGuiApplication::clipboard()->setText(writers.PlusToHTML.Selection());
    FHost.UpdateControls();
}

void TExportFeature::DoCopy(TFrmEditor* frame, bool cut, bool append, bool includeRtf)
{
    if (!frame)
        return;
    TCopyRequest request;
    request.Cut = cut;
    request.Append = append;
    // With this option, a copy made without a selection takes the caret's whole line.
    request.WholeLineWithoutSelection = FHost.EditorOptions().CopyCutNoSelection;
    // Column blocks never get RTF. The callback receives a negative number for the selection, or a
    // line index to format just that line, and builds new writers on each call.
    if (includeRtf && !frame->Editor()->IsColumnBlock())
        request.Rtf = [frame](int line) {
            TFrameWriters writers(frame);
            return line < 0 ? writers.PlusToRTF.Selection() : writers.PlusToRTF.GetLineFormatted(line);
        };
    FrameCopy(frame, FHost.EditorOptions(), request);
    FHost.UpdateControls();
}
