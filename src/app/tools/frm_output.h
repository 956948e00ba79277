// TFrmOutput: the output window, a docked panel whose whole area is a read-only editor control.
// Lines arrive from tools, the calculator, followed documents, plug-ins and scripts; numbers are
// coloured, and a double-clicked number asks the window to jump to that line.
//
// It keeps at most a set number of lines ("OutputMaxLines"): beyond it the oldest go, and the
// first line says how many went. Lines are gathered and shown a few times a second, so a tool
// printing a million lines leaves the window painting.
#pragma once

#include "app/host/output_service.h"

#include <QTimer>
#include <QWidget>

class TEditorControl;
struct TAppOptions;
struct TEditorOptions;

class TFrmOutput : public QWidget, public TOutputService
{
    Q_OBJECT
public:
    explicit TFrmOutput(QWidget* parent = nullptr);

    // TOutputService
    void AddLine(const QString& text) override;
    void AddLines(const QStringList& lines) override;
    void Clear() override { DoClear(); }
    QString Text() const override;
    void ShowOutput(bool focus = false) override;
    // Lines in UTF-8, each ended by LF: the fast way for a program's output.
    void AddUtf8Lines(const QByteArray& utf8, qsizetype lines);

    // Font, size, colours and the line limit from the settings.
    void ApplyOptions(const TAppOptions& app, const TEditorOptions& editor);
    void SetMaxLines(int maxLines);
    int MaxLines() const { return FMaxLines; }

    void DoClear();
    void DoCopyToClipboard();
    void DoCopyAll();
    bool IsFocused() const;
    // Shows what waits to be shown, puts the caret at the end and scrolls there.
    void ShowLastLine();
    // Shows what waits to be shown (tests and the end of a run call it instead of waiting).
    void Flush();

    TEditorControl* Editor() const { return FEditor; }
    // The lines shown, without the note on removed lines.
    int LineCount() const;
    // How many of the oldest lines went for the limit since the last clear.
    qint64 RemovedLines() const { return FRemoved; }

    // What a double-click on a word does: whole numbers go to NumberActivated.
    void ActivateWordAt(int position);

Q_SIGNALS:
    void NumberActivated(int number);
    void EscapePressed();
    void ShowRequested(bool focus);
    void TransferRequested(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowContextMenu(const QPoint& globalPos);
    void TrimToLimit();
    void ColourVisibleNumbers();

    TEditorControl* FEditor;
    // Text waiting to be shown: blocks of lines in UTF-8, each line ended by LF (the window's text
    // has no LF after its last line, so each block goes in after an LF, without its own last one).
    QList<QByteArray> FPending;
    qint64 FLinesShown = 0;     // lines added, shown or waiting
    qint64 FLinesInEditor = 0;  // lines shown
    qint64 FRemoved = 0;
    int FMaxLines = 100000;
    QTimer FFlushTimer;
    QTimer FColourTimer;
    QColor FNumberColor;
};
