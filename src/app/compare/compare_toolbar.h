// TCompareToolbar: the compare window's toolbar.
#pragma once

#include "core/compare/diff.h"

#include <QToolBar>

#include <array>

class QLabel;
class QToolButton;

// Buttons with short captions that run the window's commands, one button per kind of difference
// (its caption and count on the kind's colour) that asks for the next difference of that kind,
// and the window's status text at the end.
class TCompareToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TCompareToolbar(QWidget* parent);

    // A button that runs action under a short caption and follows its enabling and tooltip.
    void AddCommand(QAction* action, const QString& caption);
    // The buttons of the added, modified and removed differences.
    void AddKindButtons();
    void AddStatus();

    // A kind's button: its caption, its background, and whether it is shown.
    void SetKindButton(TChangeKind kind, const QString& text, const QColor& color, bool visible);
    void SetKindButtonsEnabled(bool enabled);
    QString KindButtonText(TChangeKind kind) const;
    bool KindButtonVisible(TChangeKind kind) const;

    void SetStatus(const QString& text);
    QString Status() const;

Q_SIGNALS:
    void KindClicked(TChangeKind kind);

private:
    std::array<QToolButton*, 4> FKindButtons{}; // indexed by TChangeKind (0 unused)
    std::array<QAction*, 4> FKindActions{};     // the toolbar's actions of those buttons
    QLabel* FStatus = nullptr;
};
