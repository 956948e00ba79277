// The program's own status bar: a row of panels that fit their text, light up under the
// pointer, carry hints and clicks, and can give way to one widget (the progress panel).
#pragma once

#include <QIcon>
#include <QList>
#include <QStatusBar>

#include <functional>

enum TPanelStyle { pdsText, pdsOwnerDraw };

struct TVmStatusPanel
{
    QString Text;
    int Width = 70;
    int MinWidth = 100;
    bool FitToContent = false;
    bool Spring = false;
    bool Visible = true;
    QIcon Image;
    Qt::Alignment Alignment = Qt::AlignHCenter;
    bool Sunken = false;
    TPanelStyle Style = pdsText;
    bool DisabledLook = false;
    bool HighLight = false;
    bool MouseHover = true;
};

class TVmStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TVmStatusBar(QWidget* parent = nullptr);

    int PanelCount() const { return int(FPanels.size()); }
    void SetPanelCount(int count);
    const TVmStatusPanel& Panel(int index) const { return FPanels.at(index); }
    // Changes a panel; the bar recomputes fit-to-content widths and repaints.
    void SetPanel(int index, const TVmStatusPanel& panel);
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const { return FPanels.value(index).Text; }
    void SetPanelVisible(int index, bool visible);
    void SetPanelHighLight(int index, bool on);
    void SetPanelDisabledLook(int index, bool on);
    // The panel's rectangle in bar coordinates; empty while it is hidden or in simple mode.
    QRect PanelRect(int index) const;
    // The panel at a point, -1 for none.
    int PanelAt(const QPoint& pos) const;

    // Simple mode: the panels give way to one widget spanning the bar.
    void SetSimpleWidget(QWidget* widget);
    bool IsSimple() const { return FSimple != nullptr; }

    // The hint of a panel at the moment the pointer rests on it.
    std::function<QString(int panel)> OnHint;
    // Draws an owner-drawn panel.
    std::function<void(QPainter& painter, int panel, const QRect& rect)> OnDrawPanel;

Q_SIGNALS:
    void PanelClicked(int panel, Qt::MouseButton button, const QPoint& globalPos);
    void PanelDoubleClicked(int panel);
    // A right-button press outside the panels that handle it themselves.
    void BarContextMenu(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Relayout();
    QList<QRect> PanelRects() const;

    QList<TVmStatusPanel> FPanels;
    int FHover = -1;
    QWidget* FSimple = nullptr;
};
