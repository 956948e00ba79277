// TFrameFunctions: the function list of one editor frame, kept up to date as its text changes.
// A whole-text scan runs in slices from the event loop so that typing never waits for it; an edit
// rescans only the paragraphs it touched.
#pragma once

#include "core/navigation/function_list.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TEditorControl;
class TFrmEditor;

class TFrameFunctions : public QObject
{
    Q_OBJECT
public:
    // Lives as a child of the frame; Of finds it.
    explicit TFrameFunctions(TFrmEditor* frame);
    static TFrameFunctions* Of(const TFrmEditor* frame);

    TFrmEditor* Frame() const { return FFrame; }
    TFunctionList& List() { return FList; }
    const TFunctionList& List() const { return FList; }
    // Whether the document's syntax has a "Functions" expression.
    bool HasExpression() const { return FList.HasExpression(); }

    // Takes the syntax's expressions when they changed since the last call (and scans again).
    void SyncSyntax();
    // Finishes the background scan now (for commands that need the whole list).
    void Complete();
    // Paragraphs scanned per slice check of the clock.
    static constexpr int SliceParagraphs = 4000;

Q_SIGNALS:
    // The entries, their order or their filter changed.
    void ListChanged();

private:
    void Changed(int position, int removedLength, int insertedLength);
    void ScanSlice();
    void Restart();

    TFrmEditor* FFrame;
    QPointer<TEditorControl> FEditor;
    TFunctionList FList;
    QString FFunctions;
    QString FSubs;
    QTimer FSlices;
    QElapsedTimer FSinceReport;
    // The paragraph count after the last change seen (-1 before the first).
    int FParagraphCount = -1;
};
