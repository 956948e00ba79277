// The view, folding and navigation commands: the display toggles of every document, font size,
// word wrap, folding all, bookmarks, the next changed line, the partner of a bracket, tag or
// section, the editor's context menu and the ruler's right-line question.
#pragma once

#include <QObject>
#include <QTimer>

class QMenu;
class TFrmEditor;
class TMainHost;
struct TEditorOptions;

class TViewFeature : public QObject
{
    Q_OBJECT
public:
    explicit TViewFeature(TMainHost& host);

    static TViewFeature* Of(const QObject* window);

    // The check marks of the display toggles from the settings (after they were read).
    void ApplyOptions();

    // Match Bracket / Section / Tag and Select Brackets on a frame; false when nothing matched
    // (the status bar says so).
    bool MatchBracketSectionTag(TFrmEditor* frame);
    bool SelectBrackets(TFrmEditor* frame);
    // Next or previous modified line from the caret.
    void GoToModifiedLine(TFrmEditor* frame, bool down);
    // The address Search Online opens for a term.
    static QString SearchOnlineAddress(const QString& pattern, const QString& term);

private:
    void FrameCreated(TFrmEditor* frame);
    void Toggle(const char* command, const std::function<void(TEditorOptions&, bool)>& apply);
    void ApplyToAllFrames();
    // The toolbar bookmark button's list: every bookmark of every open document.
    void SetFontSize(int size);
    bool MatchSection(TFrmEditor* frame);
    void AskRightLine(int column);
    void SearchOnline();
    void SyntaxHelp();

    TMainHost& FHost;
    QTimer FUpdateControls;
};
