// The splash window shown while the editor starts.
#pragma once

#include <QWidget>

// Borderless, centred on the screen, 450 x 300 (scaled with the screen), never takes focus.
class TFrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget* parent = nullptr);
    // Shows the window and paints it at once, before the event loop runs.
    void ShowNow();

protected:
    void paintEvent(QPaintEvent* event) override;
};
