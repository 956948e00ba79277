// The character ruler above an editor: a tick per column, numbers every ten columns.
#pragma once

#include <QWidget>

class TEditorControl;

class TCharacterRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TCharacterRuler(TEditorControl* editor, QWidget* parent = nullptr);

    // The column (from 1) under x for the hint, and the one a click at x chooses.
    int HintColumnAt(int x) const;
    int ClickColumnAt(int x) const;
    void SetEditor(TEditorControl* editor);
    QSize sizeHint() const override;

Q_SIGNALS:
    void ColumnClicked(int column);
    void ColumnDoubleClicked(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    TEditorControl* FEditor;
};
