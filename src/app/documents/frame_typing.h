// The typing aids of an editor frame, on the keys that reach its editors: automatic indentation
// and comment continuation after Enter (undone together by the very next Backspace), Tab with
// spaces up to the next tab stop, Shift+Tab without a selection back to the previous stop, the
// context-menu key and hiding the mouse pointer while typing.
#pragma once

#include <QObject>
#include <QPointer>

class TEditorControl;

struct TTypingOptions
{
    bool AutoIndent = true;          // "AutoIndentNL"
    bool SmartComments = true;
    bool DiscardTrailingSpaces = false;
    bool HideCursorOnType = false;
};

// What the typing aids need to know of the document, asked at each key.
struct TTypingDocument
{
    QString CommentChar;             // the syntax's line-comment marker
    QString CommentCharEnd;          // its block-end marker: no continuation with one
    bool IndentWithSpaces = false;
    bool SmartTabs = false;          // the editor handles Tab itself
};

class TFrameTyping : public QObject
{
    Q_OBJECT
public:
    explicit TFrameTyping(QObject* parent = nullptr);

    void Attach(TEditorControl* editor);
    void SetOptions(const TTypingOptions& options) { FOptions = options; }
    void SetDocumentFacts(std::function<TTypingDocument()> facts) { FFacts = std::move(facts); }
    // The length of the text the last Enter continued a comment with; -1 when none.
    int LastCommentCharSpaces() const { return FLastContinuation; }

Q_SIGNALS:
    // The context-menu key: the editor's menu at the caret.
    void ContextMenuRequested(TEditorControl* editor, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Enter(TEditorControl* editor, const TTypingDocument& doc);
    bool Tab(TEditorControl* editor, const TTypingDocument& doc);
    bool ShiftTab(TEditorControl* editor);

    TTypingOptions FOptions;
    std::function<TTypingDocument()> FFacts;
    int FLastContinuation = -1;       // length inserted by the last Enter's comment continuation
    QPointer<TEditorControl> FContinued;
};
