// The two progress displays of long operations: the panel that takes over the status bar and
// the small "Please Wait" window.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// A caption and a bar, shown in place of the status bar's panels.
class TProgressPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TProgressPanel(QWidget* parent = nullptr);
    // Sets caption (a space is added after it), maximum (below 0 hides the bar) and the
    // marquee mode, and puts the bar at 0.
    void Start(const QString& caption, bool marquee, int maximum);
    // Moves the bar (position -1 keeps it) and replaces the caption when one is given.
    void Update(int position, const QString& caption = QString());
    void Stop();
    int Maximum() const;
    int Position() const;
    QString Caption() const;

Q_SIGNALS:
    // An Update gave the bar a position (whether or not the bar could show it).
    void Moved(int position);

private:
    QLabel* FLabel;
    QProgressBar* FBar;
};

// The borderless "Please Wait" window centred over its parent: " Quillory" on a strip, the
// message and a bar. Only one exists at a time.
class TFrmProgress : public QWidget
{
    Q_OBJECT
public:
    // Shows the window with a message, or with hide set closes the one that is up.
    static void ShowProgress(const QString& message, bool hide, QWidget* parent, bool tall = false);
    // Sets the bar's maximum to the larger of the two and moves it to position.
    static void UpdateProgress(int maximum, int position);
    static TFrmProgress* Current();
    QString Message() const;
    int Maximum() const;
    int Position() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TFrmProgress(const QString& message, QWidget* parent, bool tall);
    QLabel* FMessage;
    QProgressBar* FBar;
    static QPointer<TFrmProgress> FCurrent;
};
