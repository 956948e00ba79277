/*
 * Reads each side of a comparison into lines plus the markup of its pane header, and turns two
 * line lists into a TCompareLayout. LoadSide works by source kind. The clipboard's text is split
 * into lines. An open document, found again through the host by its handle, gives its paragraphs
 * or its selection. A file is loaded with the host's UTF-8 detection option. Compare hashes every
 * line of both sides with a TLineHasher built from the ignore options. It then runs the member
 * FDiff over those hashes, with an idle handler that cancels the diff when the long operation
 * stops, builds the layout and clears the diff.
 */
#include "app/compare/compare_run.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/ui/long_operation.h"
#include "core/compare/compare_source.h"
#include "core/compare/line_hasher.h"
#include "core/settings/settings.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>

TCompareRun::TCompareRun(TMainHost& host) : FHost(host)
{
}

// Each handled case sets both lines and header before it returns true; the final return false
// covers a Kind outside the three cases.
bool TCompareRun::LoadSide(const TCompareSource& source, bool selection, const QFont& headerFont, QStringList& lines,
                           QString& header, QString* error)
{
    switch (source.Kind) {
    case TCompareSource::skClipboard:
        // No text on the clipboard leaves the side empty.
        lines = SplitCompareLines(QGuiApplication::clipboard()->text());
        header = ClipboardHeaderMarkup();
        return true;
    case TCompareSource::skDocument: {
        // The frame is looked up by handle on every load; a null result fails the side, and this
        // case writes through error, so error must not be null.
        TFrmEditor* frame = FHost.FrameByHandle(source.Handle);
        if (!frame) {
            *error = QStringLiteral("The internal document has been closed");
            return false;
        }
        TEditorControl* editor = frame->Editor();
        lines.clear();
        if (selection) {
            lines = SplitCompareLines(editor->SelectedText());
        } else {
            // Each paragraph becomes one line unchanged: for example "a\nb\n" gives paragraphs a,
            // b and an empty one, and dropping the last leaves two lines.
            lines.reserve(editor->ParagraphCount());
            for (int i = 0; i < editor->ParagraphCount(); ++i)
                lines.append(editor->Paragraph(i));
            // The empty paragraph after a final line break is no line of its own.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
        header = DocumentHeaderMarkup(frame->DisplayName());
        return true;
    }
    case TCompareSource::skFile: {
        // On failure error keeps what LoadCompareFile set, and header is not touched.
        if (!LoadCompareFile(source.FileName, FHost.AppOptions().DetectUtf8NoSig, lines, error))
            return false;
        const QFileInfo info(source.FileName);
        // Only the folder is elided, in the middle, to 450 pixels of the header font, so its start
        // and its deepest folders stay visible; the file name is kept whole.
        const QString folder = QFontMetrics(headerFont).elidedText(QDir::toNativeSeparators(info.absolutePath()),
                                                                   Qt::ElideMiddle, 450);
        header = FileHeaderMarkup(info.fileName(), folder);
        return true;
    }
    }
    return false;
}

bool TCompareRun::Compare(const QStringList& lines1, const QStringList& lines2, const TCompareRunOptions& options,
                          TLongOperation& operation, TCompareLayout& layout)
{
    // Hashing a large side takes a while too: let the window paint and Escape through.
    TLineHasher hasher(TLineHashOptions{options.IgnoreBlanks, options.IgnoreCase});
    TDiffLines keys[2];
    const QStringList* sides[] = {&lines1, &lines2};
    bool going = true;
    for (int i = 0; i < 2 && going; ++i) {
        const QStringList& lines = *sides[i];
        keys[i].Hashes.reserve(lines.size());
        keys[i].Keys.reserve(lines.size());
        for (qsizetype n = 0; n < lines.size() && going; ++n) {
            hasher.Append(keys[i], QStringView(lines.at(n)));
            // The operation is polled after every 4096 lines (n = 4095, 8191, ...); once it says
            // stop, both loops end and no diff runs.
            if ((n & 4095) == 4095)
                going = operation.KeepGoing();
        }
    }
    // The handler holds operation by reference, so it is removed right after Execute, before
    // operation can go out of scope.
    FDiff.SetIdleHandler([this, &operation] {
        if (!operation.KeepGoing())
            FDiff.Cancel();
    });
    // Short-circuit order: a stop seen while hashing, or just after it, skips Execute entirely.
    const bool compared = going && operation.KeepGoing() && FDiff.Execute(keys[0], keys[1]);
    FDiff.SetIdleHandler(nullptr);
    if (!compared)
        return false;
    // layout is assigned only on success, so a cancelled run leaves the caller's layout as it was;
    // FDiff.Clear then drops the diff's state before the next run.
    layout = TCompareLayout::Build(FDiff);
    FDiff.Clear();
    return true;
}
