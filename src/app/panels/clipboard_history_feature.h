// The clipboard history: texts copied, cut and pasted in the program (or, with "GlobalClipBoard",
// every change of the system clipboard) kept with their private clipboard markers, shown in the
// "Clipboard" panel and the "Paste Multiple" menu, pasted again the way they were copied, and
// kept in "ClipItems.dat" between runs. What password managers mark as secret is never kept.
#pragma once

#include "core/clipboard/clip_history.h"

#include <QObject>

#include <functional>

class QMenu;
class TFrmClipboard;
class TMainHost;

class TClipboardHistoryFeature : public QObject
{
    Q_OBJECT
public:
    explicit TClipboardHistoryFeature(TMainHost& host);
    ~TClipboardHistoryFeature() override;

    static TClipboardHistoryFeature* Of(const QObject* window);
    const TClipHistory& History() const { return FHistory; }
    TFrmClipboard* Panel() const { return FPanel; }
    QString ClipItemsFile() const;

    // Takes an entry at the top (see TClipHistory::AddText) and shows it.
    bool AddText(const QString& text, bool replaceRecent, bool indentPaste, bool wholeLine, bool blockSel);
    // Takes the clipboard's text with its markers, unless it is empty or marked secret.
    void AddClipboardTextFromClipboard(bool replaceRecent);
    // Uses an entry again: with doPaste it is pasted (into a new document with pasteNew, or when
    // no document is open); with fromInsertClip or doPaste it goes on the clipboard with its
    // markers. The entry moves to the top; no new entry is taken.
    void InsertClipItem(int index, bool doPaste, bool pasteNew, bool fromInsertClip);
    void DeleteItem(int index);
    void ClearList();

    // Fills a menu with one item per entry, newest first, that pastes it.
    void SetMultiplePasteMenu(QMenu* menu);
    // The captions of the "Paste Multiple" menu, with their access keys.
    QStringList MultiplePasteCaptions() const;

    // The history file: written at an orderly exit, read once at start-up, both only while
    // "RestoreClipItems" is on.
    void SaveClipItems();
public Q_SLOTS:
    void LoadClipItems();

public:

    // Tests choose from the Paste Multiple menu instead of a person: the responder gets the
    // captions and returns the chosen index (-1: none).
    static void SetMenuResponder(std::function<int(const QStringList&)> responder);

private:
    void Refresh(int selected);
    void AfterCopy(bool append);
    void ClipboardChanged();
    void CmdPasteMultipleExecute();

    TMainHost& FHost;
    TClipHistory FHistory;
    TFrmClipboard* FPanel;
    bool FEverAdded = false;
    // The history itself writes to the clipboard or pastes: what that changes is not taken.
    bool FInInsertingClipItem = false;
    bool FLoaded = false;
};
