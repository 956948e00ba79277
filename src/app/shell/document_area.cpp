#include "app/shell/document_area.h"

#include "app/shell/frm_editor.h"

#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TDocumentArea::TDocumentArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("MainTabBar"));
    FTabs->setTabsClosable(true);
    FTabs->setMovable(true);
    FTabs->setExpanding(false);
    FTabs->setDocumentMode(true);
    FTabs->setElideMode(Qt::ElideNone);
    FTabs->setUsesScrollButtons(true);
    FTabs->hide();
    FTabs->installEventFilter(this);
    FPages = new QStackedWidget(this);
    layout->addWidget(FTabs);
    layout->addWidget(FPages, 1);

    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!FSilent && index >= 0 && index < FFrames.size())
            Q_EMIT FrameSelected(FFrames.at(index));
    });
    connect(FTabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && index < FFrames.size())
            Q_EMIT CloseRequested(FFrames.at(index));
    });
    connect(FTabs, &QTabBar::tabMoved, this, [this](int from, int to) { FFrames.move(from, to); });
}

int TDocumentArea::Count() const
{
    return int(FFrames.size());
}

TFrmEditor* TDocumentArea::Frame(int index) const
{
    return FFrames.value(index, nullptr);
}

int TDocumentArea::IndexOf(const TFrmEditor* frame) const
{
    return int(FFrames.indexOf(const_cast<TFrmEditor*>(frame)));
}

TFrmEditor* TDocumentArea::Current() const
{
    return qobject_cast<TFrmEditor*>(FPages->currentWidget());
}

void TDocumentArea::Add(TFrmEditor* frame, const QString& caption, const QString& hint)
{
    FSilent = true;
    FFrames.append(frame);
    FPages->addWidget(frame);
    const int index = FTabs->addTab(caption);
    FTabs->setTabData(index, frame->Handle());
    FTabs->setTabToolTip(index, hint);
    FTabs->setVisible(true);
    FSilent = false;
}

void TDocumentArea::Remove(TFrmEditor* frame)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    FSilent = true;
    FFrames.removeAt(index);
    FTabs->removeTab(index);
    FPages->removeWidget(frame);
    FTabs->setVisible(!FFrames.isEmpty());
    FSilent = false;
}

void TDocumentArea::SetCurrent(TFrmEditor* frame)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    FSilent = true;
    FTabs->setCurrentIndex(index);
    FPages->setCurrentWidget(frame);
    FSilent = false;
}

void TDocumentArea::SetCaption(TFrmEditor* frame, const QString& caption, const QString& hint)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    FTabs->setTabText(index, caption);
    FTabs->setTabToolTip(index, hint);
}

QString TDocumentArea::Caption(const TFrmEditor* frame) const
{
    const int index = IndexOf(frame);
    return index < 0 ? QString() : FTabs->tabText(index);
}

bool TDocumentArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FTabs && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (FTabs->tabAt(mouse->position().toPoint()) < 0)
            Q_EMIT EmptyAreaDoubleClicked();
    }
    return QWidget::eventFilter(watched, event);
}
