/*
 * Creates one QDockWidget per feature panel, places it according to the static Panels table, and
 * ties each panel's View command to ShowPanel. Every AddPanel reruns ApplyBuiltInLayout so that
 * panels added later join their groups. A layout loaded afterwards with LoadLayout replaces that
 * placement through QMainWindow::restoreState, which matches docks by the object names AddPanel
 * sets. SaveLayout writes the same state as base64 inside a small XML file.
 */
#include "app/host/dock_host.h"

#include "app/host/main_commands.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Describes one panel: its caption, View command, built-in area, size across that area and
// built-in visibility. Panels is indexed by TDockPanel, so its rows must follow the enum order.
struct TPanelDef
{
    const char16_t* Caption;
    const char* Command;
    Qt::DockWidgetArea Area;
    int Size;       // width or height at 96 dpi in the built-in layout
    bool Visible;   // shown in the built-in layout
};

// In TDockPanel order.
const TPanelDef Panels[dpCount] = {
    {u"Bookmarks", "CmdViewBookmarkWindow", Qt::BottomDockWidgetArea, 64, false},
    {u"Clipboard", "CmdViewClipboardWindow", Qt::LeftDockWidgetArea, 233, true},
    {u"File Browser", "CmdViewFileBrowser", Qt::RightDockWidgetArea, 272, true},
    {u"Functions", "CmdViewFunctionList", Qt::RightDockWidgetArea, 272, true},
    {u"Output", "CmdViewOutputWindow", Qt::BottomDockWidgetArea, 81, false},
    {u"Project", "CmdViewProjectWindow", Qt::RightDockWidgetArea, 160, false},
    {u"Snippets", "CmdViewSnippetsWindow", Qt::RightDockWidgetArea, 272, true},
    {u"Search Results", "CmdViewSearchResultsWindow", Qt::BottomDockWidgetArea, 96, false},
    {u"Workspace", "CmdViewWorkspaceWindow", Qt::RightDockWidgetArea, 160, false},
};

// The tab groups of the built-in layout, the first of each in front.
const TDockPanel RightGroup[] = {dpFileBrowser, dpSnippets, dpFunctions};
const TDockPanel BottomGroup[] = {dpOutput, dpSearchResults, dpBookmarks};
const TDockPanel ColumnGroup[] = {dpProject, dpWorkspace};

} // namespace

TDockHost::TDockHost(QMainWindow* window, TMainCommands* commands)
    : QObject(window)
    , FWindow(window)
    , FCommands(commands)
{
    // Tabbed docks must be allowed for the tab groups that ApplyBuiltInLayout forms.
    FWindow->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
}

QString TDockHost::Caption(TDockPanel panel)
{
    return QString::fromUtf16(Panels[panel].Caption);
}

const char* TDockHost::ViewCommand(TDockPanel panel)
{
    return Panels[panel].Command;
}

QDockWidget* TDockHost::AddPanel(TDockPanel panel, QWidget* content)
{
    Q_ASSERT(!FDocks[panel]);
    // The object name set below, e.g. "DockSearchResults" from "Search Results", ties the panel to
    // its saved state, so changing a caption loses that panel's saved placement.
    auto* dock = new QDockWidget(Caption(panel), FWindow);
    // The object name is the key of the panel in the saved layout.
    dock->setObjectName(QStringLiteral("Dock") + Caption(panel).remove(QLatin1Char(' ')));
    dock->setWidget(content);
    FDocks[panel] = dock;
    FWindow->addDockWidget(Panels[panel].Area, dock);
    // The panel stays hidden until ApplyBuiltInLayout applies the table's visibility.
    dock->setVisible(false);
    // The View command calls ShowPanel with focus, so choosing it shows, raises and focuses the
    // panel.
    FCommands->SetHandler(ViewCommand(panel), [this, panel] { ShowPanel(panel); });
    ApplyBuiltInLayout();
    return dock;
}

void TDockHost::ShowPanel(TDockPanel panel, bool focus)
{
    QDockWidget* dock = FDocks[panel];
    if (!dock)
        return;
    dock->show();
    dock->raise();
    if (focus && dock->widget()) {
        // A panel that takes no focus itself hands it to its first control that does.
        QWidget* target = dock->widget();
        // Only content with no focus proxy and a NoFocus policy is replaced. The first enabled,
        // non-hidden descendant in findChildren order that takes Tab focus gets the focus instead.
        if (!target->focusProxy() && target->focusPolicy() == Qt::NoFocus) {
            const QList<QWidget*> children = target->findChildren<QWidget*>();
            const auto takes = std::find_if(children.begin(), children.end(), [](const QWidget* w) {
                return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden();
            });
            if (takes != children.end())
                target = *takes;
        }
        target->setFocus(Qt::OtherFocusReason);
        dock->activateWindow();
    }
    Q_EMIT PanelShown(panel);
}

void TDockHost::ApplyBuiltInLayout()
{
    // Sizes are given at 96 dpi: at 144 logical dpi the scale is 1.5 and 272 becomes 408.
    const qreal scale = FWindow->logicalDpiX() / 96.0;
    QList<QDockWidget*> widthDocks;
    QList<int> widths;
    QList<QDockWidget*> heightDocks;
    QList<int> heights;
    for (int i = 0; i < dpCount; ++i)
        if (QDockWidget* dock = FDocks[i]) {
            // Docking every panel back into its table area first undoes floating and earlier tab
            // groups before regrouping.
            dock->setFloating(false);
            FWindow->addDockWidget(Panels[i].Area, dock);
        }
    // Each group: the first added panel holds the place, the others become its tabs.
    auto group = [this](const auto& members, Qt::Orientation split, QDockWidget* beside) {
        QDockWidget* first = nullptr;
        for (TDockPanel p : members) {
            QDockWidget* dock = FDocks[p];
            if (!dock)
                continue;
            if (!first) {
                first = dock;
                // Only the column group passes a neighbour: its first panel is split off beside
                // the right group's front panel.
                if (beside)
                    FWindow->splitDockWidget(beside, dock, split);
            } else {
                FWindow->tabifyDockWidget(first, dock);
            }
        }
        return first;
    };
    QDockWidget* right = group(RightGroup, Qt::Horizontal, nullptr);
    QDockWidget* column = group(ColumnGroup, Qt::Horizontal, right);
    QDockWidget* bottom = group(BottomGroup, Qt::Horizontal, nullptr);
    for (int i = 0; i < dpCount; ++i)
        if (QDockWidget* dock = FDocks[i]) {
            dock->setVisible(Panels[i].Visible);
            const int size = qRound(Panels[i].Size * scale);
            if (Panels[i].Area == Qt::BottomDockWidgetArea) {
                heightDocks << dock;
                heights << size;
            } else {
                widthDocks << dock;
                widths << size;
            }
        }
    // Raising each group's first panel brings its tab in front of the others in that group.
    for (QDockWidget* front : {right, column, bottom})
        if (front)
            front->raise();
    // Bottom panels are sized by height and all others by width, so the two orientations need
    // separate resizeDocks calls.
    if (!widthDocks.isEmpty())
        FWindow->resizeDocks(widthDocks, widths, Qt::Horizontal);
    if (!heightDocks.isEmpty())
        FWindow->resizeDocks(heightDocks, heights, Qt::Vertical);
}

void TDockHost::HideAll()
{
    for (QDockWidget* dock : FDocks)
        if (dock)
            dock->hide();
}

bool TDockHost::LoadLayout(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QByteArray state;
    while (xml.readNextStartElement()) {
        // Continuing on the root element makes readNextStartElement step into its children instead
        // of skipping them.
        if (xml.name() == QLatin1String("DockLayout"))
            continue;
        if (xml.name() == QLatin1String("State"))
            state = QByteArray::fromBase64(xml.readElementText().toLatin1());
        else
            xml.skipCurrentElement();
    }
    // A damaged layout leaves the built-in one.
    if (xml.hasError() || state.isEmpty())
        return false;
    // The result of restoreState is passed on, so a state it rejects also reports false.
    return FWindow->restoreState(state);
}

bool TDockHost::SaveLayout(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed save
    // leaves the old layout in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DockLayout"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    // The window's whole state, covering docks and the named toolbars, goes into State as base64
    // text.
    xml.writeTextElement(QStringLiteral("State"), QString::fromLatin1(FWindow->saveState().toBase64()));
    xml.writeEndElement();
    xml.writeEndDocument();
    return file.commit();
}
