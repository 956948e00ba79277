// The main window's reactions to clicks on the status bar's document panels.
#include "app/shell/frm_main.h"

#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_status_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// Runs a command the way its menu item would: only when it is enabled.
void Trigger(TMainCommands* commands, QStringView name)
{
    // Trigger does nothing when the action is missing or disabled.
    if (QAction* action = commands->Action(name); action && action->isEnabled())
        action->trigger();
}

} // namespace

void TFrmMain::StatusPanelActivated(int panel, Qt::MouseButton button, const QPoint& globalPos)
{
    Q_UNUSED(globalPos);
    // Only left clicks act, and only while a document is current. The click point is not used;
    // menus are placed from the panel's rectangle.
    if (button != Qt::LeftButton || !CurrentFrame())
        return;
    TVmStatusBar* bar = FStatus->Bar();
    // Menus open at the panel's right edge on the top of the bar, with the panel lit meanwhile.
    const auto popup = [bar, panel](QMenu* menu) {
        if (!menu)
            return;
        const QRect rect = bar->PanelRect(panel);
        bar->SetPanelHighLight(panel, true);
        const QPoint at = bar->mapToGlobal(QPoint(rect.right(), 0));
        // The menu opens at the panel's right edge and is raised by its own height so it sits
        // above the bar: with the bar's top at y 1000 and a 300-tall menu, it opens at 700.
        menu->exec(QPoint(at.x(), at.y() - menu->sizeHint().height()));
        // exec blocks until the menu closes, so the highlight stays on for exactly that time.
        bar->SetPanelHighLight(panel, false);
    };
    switch (panel) {
    case spSyntax: Trigger(FCommands, u"CmdSetSyntax"); break;
    case spModified:
        // The comparison with the saved file is offered only while the document is modified.
        if (CurrentFrame()->Editor()->Modified())
            Trigger(FCommands, u"CmdComparCurrentFileWithSaved");
        break;
    case spFolder: Trigger(FCommands, u"CmdOpenContainingFolder"); break;
    case spPosition: Trigger(FCommands, u"CmdGoTo"); break;
    case spCharValue:
        FAppOptions.StatusCharValueDecimalValues = !FAppOptions.StatusCharValueDecimalValues;
        // The character value format is toggled, then redrawn through FrameCaretMoved, which fills
        // that panel.
        FrameCaretMoved(CurrentFrame());
        break;
    case spIndent: {
        // The menu lives on the stack only while it is shown; the action groups FillIndentMenu
        // parents to it go with it.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("MenuIndent"));
        FillIndentMenu(&menu);
        popup(&menu);
        break;
    }
    case spEncoding: popup(FCommands->Menu(u"MenuEncoding")); break;
    case spLineBreak: popup(FCommands->Menu(u"MenuLineBreakFormat")); break;
    case spInsertMode: {
        TEditorControl* editor = CurrentFrame()->Editor();
        editor->SetOverwrite(!editor->Overwrite());
        // FrameChanged rewrites the INS/OVR panel after the toggle.
        FrameChanged(CurrentFrame());
        break;
    }
    default: break;
    }
}

void TFrmMain::FillIndentMenu(QMenu* menu)
{
    TFrmEditor* frame = CurrentFrame();
    if (!frame)
        return;
    const bool spaces = frame->State().InternalUseSpacesInsteadOfTabs;
    const int width = frame->Editor()->TabWidth();
    // apply looks up the current frame when it is chosen and does nothing if there is none.
    // Otherwise it sets the indentation and refreshes the panels.
    const auto apply = [this](bool useSpaces, int tabWidth) {
        if (!CurrentFrame())
            return;
        CurrentFrame()->SetIndentation(useSpaces, tabWidth);
        RefreshDocumentPanels(CurrentFrame());
    };
    auto* types = new QActionGroup(menu);
    // The tab and spaces entries keep the current width. The width entries keep the current choice
    // of tabs or spaces.
    QAction* useTab = menu->addAction(QStringLiteral("&Use Tab"), this, [apply, width] { apply(false, width); });
    QAction* useSpaces = menu->addAction(QStringLiteral("&Use Spaces"), this, [apply, width] { apply(true, width); });
    for (QAction* a : {useTab, useSpaces}) {
        a->setCheckable(true);
        types->addAction(a);
    }
    (spaces ? useSpaces : useTab)->setChecked(true);
    menu->addSeparator();
    auto* widths = new QActionGroup(menu);
    bool standard = false;
    for (int w : {2, 4, 8}) {
        QAction* a = menu->addAction(QLatin1Char('&') + QString::number(w), this, [apply, spaces, w] { apply(spaces, w); });
        a->setCheckable(true);
        a->setChecked(w == width);
        // standard records whether the width is 2, 4 or 8. Otherwise Custom is checked; a width of
        // 3, for example, checks Custom.
        standard = standard || w == width;
        widths->addAction(a);
    }
    QAction* custom = menu->addAction(QStringLiteral("&Custom..."), this, [this, apply, spaces, width] {
        QString value = QString::number(width);
        if (!TDialogService::InputQuery(QStringLiteral("Tab Size"), QStringLiteral("Custom indent size:"), value, this))
            return;
        bool ok = false;
        const int w = value.trimmed().toInt(&ok);
        // Scintilla takes any positive width; beyond a screen's worth it only hides the text.
        if (ok && w >= 1 && w <= 256)
            apply(spaces, w);
    });
    custom->setCheckable(true);
    custom->setChecked(!standard);
    widths->addAction(custom);
    menu->addSeparator();
    // These are the window's existing command actions, added to the menu rather than copied.
    for (const char16_t* name : {u"CmdTabsToSpaces", u"CmdSpacesToTabs"})
        if (QAction* a = FCommands->Action(QStringView(name)))
            menu->addAction(a);
}
