/*
 * Builds the compare window's toolbar from proxy actions, three kind buttons and a status label,
 * and gives the window setters and getters it uses after each comparison. Each proxy forwards its
 * trigger to one of the window's actions and mirrors that action's enabling and tooltip, so the
 * toolbar caption can differ from the menu text. Kind buttons sit in arrays indexed by TChangeKind
 * and report clicks through KindClicked.
 */
#include "app/compare/compare_toolbar.h"

#include <QLabel>
#include <QToolButton>

TCompareToolbar::TCompareToolbar(QWidget* parent) : QToolBar(QStringLiteral("Toolbar"), parent)
{
    setObjectName(QStringLiteral("Toolbar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TCompareToolbar::AddCommand(QAction* action, const QString& caption)
{
    // The proxy is owned by the toolbar; its icon, tooltip and enabling follow action, while its
    // text stays caption.
    auto* proxy = new QAction(action->icon(), caption, this);
    proxy->setToolTip(action->toolTip());
    proxy->setEnabled(action->isEnabled());
    connect(proxy, &QAction::triggered, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, proxy, &QAction::setEnabled);
    connect(action, &QAction::changed, proxy, [proxy, action] { proxy->setToolTip(action->toolTip()); });
    addAction(proxy);
}

void TCompareToolbar::AddKindButtons()
{
    const std::pair<TChangeKind, const char*> kinds[] = {{ckAdd, "Added"}, {ckModify, "Modified"}, {ckDelete, "Removed"}};
    for (const auto& [kind, text] : kinds) {
        auto* b = new QToolButton(this);
        b->setText(QLatin1String(text));
        b->setAutoRaise(false);
        b->setObjectName(QLatin1String(text) + QStringLiteral("Button"));
        // A named copy is captured because a structured binding cannot be captured by a lambda
        // before C++20.
        const TChangeKind k = kind;
        connect(b, &QToolButton::clicked, this, [this, k] { Q_EMIT KindClicked(k); });
        FKindButtons[kind] = b;
        // addWidget returns the QAction holding the button; a toolbar widget is shown or hidden
        // through that action, which SetKindButton and KindButtonVisible rely on.
        FKindActions[kind] = addWidget(b);
    }
}

void TCompareToolbar::AddStatus()
{
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("StatusLabel"));
    FStatus->setContentsMargins(8, 0, 8, 0);
    addWidget(FStatus);
}

void TCompareToolbar::SetKindButton(TChangeKind kind, const QString& text, const QColor& color, bool visible)
{
    // Needs AddKindButtons first: until then the arrays hold null.
    QToolButton* b = FKindButtons[kind];
    b->setText(text);
    b->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: black; border: 1px solid #a0a0a0; padding: 2px 6px; }")
                         .arg(color.name()));
    FKindActions[kind]->setVisible(visible);
}

void TCompareToolbar::SetKindButtonsEnabled(bool enabled)
{
    for (TChangeKind kind : {ckAdd, ckModify, ckDelete})
        FKindButtons[kind]->setEnabled(enabled);
}

QString TCompareToolbar::KindButtonText(TChangeKind kind) const
{
    // The null checks let these getters answer before the buttons exist, with an empty caption or
    // false.
    return FKindButtons[kind] ? FKindButtons[kind]->text() : QString();
}

bool TCompareToolbar::KindButtonVisible(TChangeKind kind) const
{
    return FKindActions[kind] && FKindActions[kind]->isVisible();
}

void TCompareToolbar::SetStatus(const QString& text)
{
    if (FStatus)
        FStatus->setText(text);
}

QString TCompareToolbar::Status() const
{
    return FStatus ? FStatus->text() : QString();
}
