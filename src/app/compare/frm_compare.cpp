#include "app/compare/frm_compare.h"

#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "app/documents/documents_service.h"
#include "app/platform/safe_file.h"
#include "app/host/main_host.h"
#include "app/platform/help_pages.h"
#include "app/host/main_commands.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "core/compare/compare_source.h"
#include "core/compare/line_hasher.h"
#include "core/settings/form_position.h"
#include "core/settings/mem_ini_file.h"
#include "core/files/text_file.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

QPointer<TFrmCompare> GCompareWindow;

QColor ColorOf(TColorValue value)
{
    return IsRgbColor(value) ? QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF) : QColor();
}

TLineMark MarkOf(TChangeKind kind)
{
    switch (kind) {
    case ckAdd: return lmBackground1;
    case ckModify: return lmBackground2;
    default: return lmBackground3;
    }
}

TCompareSide Other(TCompareSide side)
{
    return side == csSide1 ? csSide2 : csSide1;
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The occurrences of text in one pane, at most limit of them, for the quick highlight.
QList<int> Occurrences(const QString& haystack, const QString& text, int limit)
{
    QList<int> found;
    for (qsizetype at = haystack.indexOf(text, 0, Qt::CaseInsensitive); at >= 0 && found.size() < limit;
         at = haystack.indexOf(text, at + text.size(), Qt::CaseInsensitive))
        found.append(int(at));
    return found;
}

struct TCommandSpec
{
    const char* Name;
    const char* Title;       // the title of the command's hint
    const char* Description; // its description
};

// The compare window's commands, named as the main window's commands whose shortcuts they take.
const TCommandSpec CommandSpecs[] = {
    {"CmdCmpOpenFiles", "Open Files", "Select two files to compare"},
    {"CmdCmpFirstDif", "First Difference", "Jump to the first difference"},
    {"CmdCmpPrevDif", "Previous Difference", "Jump to the previous modified difference \r\nfrom the current cursor position"},
    {"CmdCmpNextDif", "Next Difference", "Jump to the next modified difference \r\nfrom the current cursor position"},
    {"CmdCmpLastDif", "Last Difference", "Jump to the last difference"},
    {"CmdCmpReload", "Recompare", "Compare the files again"},
    {"CmdCmpCopy", "Copy", "Copy the selection"},
    {"CmdCmpSelectAll", "Select All", "Select the whole pane"},
    {"CmdCmpFind", "Find", "Find text in the pane"},
    {"CmdCmpQuickFindForward", "Quick Find Forward", "Find the selection forward"},
    {"CmdCmpQuickFindBackward", "Quick Find Backward", "Find the selection backward"},
    {"CmdCmpIncSearch", "Incremental Search", "Search while typing"},
    {"CmdCmpGotoLine", "Go To Line", "Go to a line of the pane"},
    {"CmdCmpToogleBookmark", "Toggle Bookmark", "Set or remove a bookmark"},
    {"CmdCmpNextBookmark", "Next Bookmark", "Go to the next bookmark"},
    {"CmdCmpPrevBookmark", "Previous Bookmark", "Go to the previous bookmark"},
    {"CmdCmpClearBookmarks", "Clear Bookmarks", "Remove all bookmarks"},
    {"CmdCmpView", "View Horizontal", "Show the panes one above the other or side by side"},
    {"CmdSwapFiles", "Swap Compare Order", "Exchange the two sides"},
    {"CmdCmpHelp", "Help", "Help on the compare window"},
    {"CmdCmpClose", "Close", "Close the compare window"},
};

} // namespace

// ---- helper widgets ----------------------------------------------------------------------------

// The line numbers of one pane: each side's own line numbers, none on placeholder rows, a
// bookmark picture on bookmarked rows.
class TCompareGutter : public QWidget
{
public:
    TCompareGutter(TFrmCompare* window, TCompareSide side, QWidget* parent)
        : QWidget(parent), FWindow(window), FSide(side)
    {
        setAutoFillBackground(true);
    }

    void Refresh()
    {
        QFont f = font();
        f.setPointSize(std::max(4, FWindow->Pane(FSide)->FontSize()));
        setFont(f);
        const int digits = int(QString::number(std::max(1, FWindow->Layout().LineCount(FSide))).size());
        setFixedWidth(fontMetrics().horizontalAdvance(QString(std::max(3, digits) + 1, QLatin1Char('9'))) + 8);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        TEditorControl* pane = FWindow->Pane(FSide);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const int height = std::max(1, pane->LineHeight());
        const int first = pane->FirstVisibleLine();
        // The gutter stands level with the pane; rows start at the viewport's top.
        const int top = pane->viewport()->y() + pane->PointFromPosition(pane->ParagraphStart(first)).y();
        p.setClipRect(QRect(0, pane->viewport()->y(), width(), pane->viewport()->height()));
        p.setPen(QColor(0x00, 0x80, 0x80));
        const int rows = FWindow->Layout().RowCount();
        for (int i = 0; first + i < rows; ++i) {
            const int y = top + i * height;
            if (y > this->height())
                break;
            const int row = first + i;
            const QRect box(0, y, width() - 4, height);
            if (pane->HasLineMark(row, lmBookmark)) {
                p.fillRect(QRect(width() - 16, y + 2, 10, height - 4), QColor(0x30, 0x70, 0xD0));
                continue;
            }
            const int number = FWindow->GutterNumber(FSide, row);
            if (number > 0)
                p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        TEditorControl* pane = FWindow->Pane(FSide);
        const int row = pane->FirstVisibleLine() + int(event->position().y()) / std::max(1, pane->LineHeight());
        if (row < pane->ParagraphCount()) {
            pane->SetCaret(row, 0);
            pane->setFocus();
        }
    }

private:
    TFrmCompare* FWindow;
    TCompareSide FSide;
};

// The strip beside the panes that shows where the differences are in the whole comparison.
class TCompareOverview : public QWidget
{
public:
    explicit TCompareOverview(TFrmCompare* window, QWidget* parent) : QWidget(parent), FWindow(window)
    {
        setFixedWidth(14);
        setCursor(Qt::PointingHandCursor);
    }

    // Draws the differences once into a picture of the strip's height.
    void Rebuild()
    {
        FPicture = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
        FPicture.fill(palette().color(QPalette::Base));
        const TCompareLayout& layout = FWindow->Layout();
        QPainter p(&FPicture);
        for (int row : layout.DiffRows()) {
            const int y0 = RowY(row), y1 = std::max(y0 + 1, RowY(row + 1));
            p.fillRect(QRect(1, y0, FPicture.width() - 2, y1 - y0), FWindow->KindColor(layout.Kind(row)));
        }
        update();
    }

    // The strip's position of a row. Rows are spread over the whole height; when there are more
    // rows than pixels each difference still gets at least one pixel.
    int RowY(int row) const
    {
        const int rows = std::max(1, FWindow->Layout().RowCount());
        const double scale = std::min(double(height()) / rows, 2.0 * std::max(1, height() / rows));
        return int(row * scale);
    }
    int RowAt(int y) const
    {
        const int rows = std::max(1, FWindow->Layout().RowCount());
        const double scale = std::min(double(height()) / rows, 2.0 * std::max(1, height() / rows));
        return std::clamp(int(y / std::max(scale, 1e-9)), 0, rows - 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (FPicture.size() != size())
            p.drawImage(rect(), FPicture);
        else
            p.drawImage(0, 0, FPicture);
        TEditorControl* pane = FWindow->Pane(csSide2);
        const int first = pane->FirstVisibleLine();
        const int y0 = RowY(first), y1 = std::max(y0 + 3, RowY(first + pane->LinesOnScreen()));
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(QRect(0, y0, width() - 1, std::min(height() - 1, y1) - y0));
    }
    void resizeEvent(QResizeEvent*) override { Rebuild(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        TEditorControl* pane = FWindow->Pane(csSide2);
        const int row = RowAt(int(event->position().y()));
        pane->SetCaret(row, 0);
        pane->SetFirstVisibleLine(std::max(0, row - pane->LinesOnScreen() / 2));
        FWindow->SetActiveSide(csSide2);
        pane->setFocus();
    }

private:
    TFrmCompare* FWindow;
    QImage FPicture;
};

// The header above a pane: the side's name in bold, its folder or origin on the right.
class TCompareHeader : public QFrame
{
public:
    explicit TCompareHeader(QWidget* parent) : QFrame(parent), FLeft(new QLabel(this)), FRight(new QLabel(this))
    {
        setAutoFillBackground(true);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(FLeft, 1);
        box->addWidget(FRight);
        FLeft->setTextFormat(Qt::RichText);
        FRight->setTextFormat(Qt::RichText);
        FRight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    void SetMarkup(const QString& markup)
    {
        const THeaderParts parts = SplitHeaderMarkup(markup);
        FLeft->setText(parts.Left);
        FRight->setText(parts.Right);
    }
    void SetActive(bool active)
    {
        QPalette pal = parentWidget()->palette();
        if (active) {
            pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
            pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
        }
        setPalette(pal);
    }
    QLabel* Right() const { return FRight; }

private:
    QLabel* FLeft;
    QLabel* FRight;
};

// ---- the window ---------------------------------------------------------------------------------

TFrmCompare* TFrmCompare::Instance()
{
    return GCompareWindow.data();
}

TFrmCompare::TFrmCompare(TMainHost& host) : QMainWindow(nullptr), FHost(host), Diff(std::make_unique<TDiff>())
{
    GCompareWindow = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmCompare"));
    setWindowTitle(QStringLiteral("Quillory Compare"));
    setWindowIcon(host.HostWindow()->windowIcon());
    FHorizontal = host.AppOptions().HorizontalCompare;
    CreateActions();
    CreateToolbar();
    CreatePanes();
    ArrangePanes();
    SyncShortcuts();
    UpdateCommandStates();
    resize(1000, 680);
    TFormPosition position;
    if (ReadFormPosition(TMemIniFile(FHost.SettingsFileName()), QStringLiteral("FrmCompare"), &position)) {
        setGeometry(position.Left, position.Top, position.Width, position.Height);
        if (position.WindowState == TFormPosition::wsMaximized)
            setWindowState(Qt::WindowMaximized);
    }
}

TFrmCompare::~TFrmCompare()
{
    if (GCompareWindow == this)
        GCompareWindow = nullptr;
}

void TFrmCompare::CreateActions()
{
    const auto add = [this](const char* name, std::function<void()> handler) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        if (QAction* main = FHost.Commands()->Action(QString::fromLatin1(name))) {
            action->setText(main->text());
            action->setIcon(main->icon());
        }
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, std::move(handler));
        addAction(action);
        FActions.append(action);
        return action;
    };
    add("CmdCmpOpenFiles", [this] { OpenFiles(); });
    add("CmdCmpFirstDif", [this] { FirstDifference(); });
    add("CmdCmpPrevDif", [this] { PreviousDifference(); });
    add("CmdCmpNextDif", [this] { NextDifference(); });
    add("CmdCmpLastDif", [this] { LastDifference(); });
    add("CmdCmpReload", [this] { Recompare(); });
    add("CmdCmpCopy", [this] { CopySelection(); });
    add("CmdCmpSelectAll", [this] { SelectAll(); });
    add("CmdCmpFind", [this] { FindDialog(); });
    add("CmdCmpQuickFindForward", [this] { QuickFind(true); });
    add("CmdCmpQuickFindBackward", [this] { QuickFind(false); });
    add("CmdCmpIncSearch", [this] { ToggleIncrementalSearch(); })->setCheckable(true);
    add("CmdCmpGotoLine", [this] { GotoLine(); });
    add("CmdCmpToogleBookmark", [this] { ToggleBookmark(); });
    add("CmdCmpNextBookmark", [this] { NextBookmark(); });
    add("CmdCmpPrevBookmark", [this] { PreviousBookmark(); });
    add("CmdCmpClearBookmarks", [this] { ClearBookmarks(); });
    add("CmdCmpView", [this] { ToggleView(); });
    add("CmdSwapFiles", [this] { SwapFiles(); });
    add("CmdCmpHelp", [] { OpenHelpPage(QStringLiteral("FileCompare.htm")); });
    add("CmdCmpClose", [this] { CloseCommand(); });
    add("CmdCmpExport", [this] { ExportReport(); })->setText(QStringLiteral("E&xport Differences To HTML File"));
    // The application is closing (a comparison started from the close dialog): no new files.
    Action(QStringLiteral("CmdCmpOpenFiles"))->setVisible(!FHost.Exiting());
}

QAction* TFrmCompare::Action(const QString& name) const
{
    for (QAction* action : FActions)
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

void TFrmCompare::SyncShortcuts()
{
    for (const TCommandSpec& spec : CommandSpecs) {
        QAction* own = Action(QLatin1String(spec.Name));
        QAction* main = FHost.Commands()->Action(QString::fromLatin1(spec.Name));
        if (!own || !main)
            continue;
        own->setShortcuts(main->shortcuts());
        const QString keys = own->shortcut().toString(QKeySequence::NativeText);
        own->setToolTip(QLatin1String(spec.Title) + (keys.isEmpty() ? QString() : QStringLiteral(" (") + keys + QLatin1Char(')'))
                        + QStringLiteral("\r\n") + QLatin1String(spec.Description));
    }
}

void TFrmCompare::CreateToolbar()
{
    auto* bar = new QToolBar(QStringLiteral("Toolbar"), this);
    bar->setObjectName(QStringLiteral("Toolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, bar);
    const std::pair<const char*, const char*> navigation[] = {
        {"CmdCmpFirstDif", "First"}, {"CmdCmpPrevDif", "Previous"}, {"CmdCmpNextDif", "Next"}, {"CmdCmpLastDif", "Last"}};
    // The toolbar's buttons carry short captions and run the window's commands.
    const auto button = [bar](QAction* action, const QString& text) {
        auto* proxy = new QAction(action->icon(), text, bar);
        proxy->setToolTip(action->toolTip());
        proxy->setEnabled(action->isEnabled());
        connect(proxy, &QAction::triggered, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, proxy, &QAction::setEnabled);
        connect(action, &QAction::changed, proxy, [proxy, action] { proxy->setToolTip(action->toolTip()); });
        bar->addAction(proxy);
    };
    for (const auto& [name, text] : navigation)
        button(Action(QLatin1String(name)), QLatin1String(text));
    bar->addSeparator();
    const std::pair<TChangeKind, const char*> kinds[] = {{ckAdd, "Added"}, {ckModify, "Modified"}, {ckDelete, "Removed"}};
    for (const auto& [kind, text] : kinds) {
        auto* b = new QToolButton(bar);
        b->setText(QLatin1String(text));
        b->setAutoRaise(false);
        b->setObjectName(QLatin1String(text) + QStringLiteral("Button"));
        const TChangeKind k = kind;
        connect(b, &QToolButton::clicked, this, [this, k] { NextDifference(k); });
        FKindButtons[kind] = b;
        FKindActions[kind] = bar->addWidget(b);
    }
    bar->addSeparator();
    button(Action(QStringLiteral("CmdCmpReload")), QStringLiteral("Recompare"));
    bar->addSeparator();
    button(Action(QStringLiteral("CmdCmpClose")), QStringLiteral("Close"));
    bar->addSeparator();
    FStatusLabel = new QLabel(bar);
    FStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    FStatusLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(FStatusLabel);
}

void TFrmCompare::CreatePanes()
{
    FCentral = new QWidget(this);
    setCentralWidget(FCentral);
    FOverview = new TCompareOverview(this, FCentral);
    FSplitter = new QSplitter(FCentral);
    FSplitter->setChildrenCollapsible(false);
    for (TCompareSide side : {csSide1, csSide2}) {
        auto* box = new QWidget(FSplitter);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        FHeaderWidgets[side] = new TCompareHeader(box);
        connect(FHeaderWidgets[side]->Right(), &QLabel::linkActivated, this, [this] { RevisionLinkClicked(); });
        column->addWidget(FHeaderWidgets[side]);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* pane = new TEditorControl(box);
        pane->setObjectName(side == csSide1 ? QStringLiteral("PlusMemo1") : QStringLiteral("PlusMemo2"));
        FPanes[side] = pane;
        FGutters[side] = new TCompareGutter(this, side, box);
        row->addWidget(FGutters[side]);
        row->addWidget(pane, 1);
        column->addLayout(row, 1);
        FPaneBoxes[side] = box;
        pane->SetReadOnly(true);
        pane->installEventFilter(this);
        pane->viewport()->installEventFilter(this);
        connect(pane, &TEditorControl::Scrolled, this, [this, side] { PaneScrolled(side); });
        connect(pane, &TEditorControl::KeyPressed, this,
                [this, side](QKeyEvent* event, bool& handled) { PaneKey(side, event, handled); }, Qt::DirectConnection);
    }
    ApplyPaneDisplay();
    SetActiveSide(csSide2);
}

void TFrmCompare::ApplyPaneDisplay()
{
    const TEditorOptions& o = FHost.EditorOptions();
    const TAppOptions& a = FHost.AppOptions();
    for (TEditorControl* pane : FPanes) {
        TEditorDisplay d = pane->Display();
        d.FontName = o.FontName.isEmpty() ? QStringLiteral("Consolas") : o.FontName;
        d.FontSize = o.FontSize < 0 ? 9 : o.FontSize;
        d.TabWidth = o.TabStops > 0 ? o.TabStops : 4;
        d.Background = ColorOf(o.EditorBackground);
        d.Foreground = ColorOf(o.EditorForeground);
        d.SelBackground = ColorOf(o.EditorSelBackground);
        d.SelForeground = ColorOf(o.EditorSelForeground);
        // Rows are lines: no wrapping, no folding, the gutter is ours.
        d.WordWrap = false;
        d.LineNumbers = false;
        d.BookmarkMargin = false;
        d.FoldMargin = false;
        d.ChangeMarks = false;
        d.HighlightCurrentLine = false;
        pane->SetDisplay(d);
        pane->SetLineMarkBackground(lmBackground1, ColorOf(a.AddBackColor));
        pane->SetLineMarkBackground(lmBackground2, ColorOf(a.ModBackColor));
        pane->SetLineMarkBackground(lmBackground3, ColorOf(a.DelBackColor));
    }
}

void TFrmCompare::ArrangePanes()
{
    // Side 2 is the left (or upper) pane.
    FSplitter->setOrientation(FHorizontal ? Qt::Vertical : Qt::Horizontal);
    FSplitter->insertWidget(0, FPaneBoxes[csSide2]);
    FSplitter->insertWidget(1, FPaneBoxes[csSide1]);
    const int total = FHorizontal ? FSplitter->height() : FSplitter->width();
    FSplitter->setSizes({std::max(1, total / 2), std::max(1, total / 2)});
    delete FCentral->layout();
    auto* row = new QHBoxLayout(FCentral);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    if (FHost.AppOptions().CompareOverviewLeft) {
        row->addWidget(FOverview);
        row->addWidget(FSplitter, 1);
    } else {
        row->addWidget(FSplitter, 1);
        row->addWidget(FOverview);
    }
    if (QAction* view = Action(QStringLiteral("CmdCmpView")))
        view->setText(FHorizontal ? QStringLiteral("&View Vertical") : QStringLiteral("&View Horizontal"));
}

void TFrmCompare::SetHorizontal(bool horizontal)
{
    if (horizontal == FHorizontal)
        return;
    FHorizontal = horizontal;
    ArrangePanes();
}

void TFrmCompare::ToggleView()
{
    SetHorizontal(!FHorizontal);
}

void TFrmCompare::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    const int total = FHorizontal ? FSplitter->height() : FSplitter->width();
    FSplitter->setSizes({total / 2, total / 2});
}

// ---- loading and comparing ---------------------------------------------------------------------

bool TFrmCompare::LoadSide(const TCompareSource& source, bool selection, QStringList& lines, QString& header,
                           QString* error)
{
    switch (source.Kind) {
    case TCompareSource::skClipboard:
        // No text on the clipboard leaves the side empty.
        lines = SplitCompareLines(QGuiApplication::clipboard()->text());
        header = ClipboardHeaderMarkup();
        return true;
    case TCompareSource::skDocument: {
        TFrmEditor* frame = FHost.FrameByHandle(source.Handle);
        if (!frame) {
            *error = QStringLiteral("The internal document has been closed");
            return false;
        }
        TEditorControl* editor = frame->Editor();
        lines.clear();
        if (selection) {
            lines = SplitCompareLines(editor->SelectedText());
        } else {
            lines.reserve(editor->ParagraphCount());
            for (int i = 0; i < editor->ParagraphCount(); ++i)
                lines.append(editor->Paragraph(i));
            // The empty paragraph after a final line break is no line of its own.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
        header = DocumentHeaderMarkup(frame->DisplayName());
        return true;
    }
    case TCompareSource::skFile: {
        if (!LoadCompareFile(source.FileName, FHost.AppOptions().DetectUtf8NoSig, lines, error))
            return false;
        const QFileInfo info(source.FileName);
        const QString folder = QFontMetrics(font()).elidedText(QDir::toNativeSeparators(info.absolutePath()),
                                                              Qt::ElideMiddle, 450);
        header = FileHeaderMarkup(info.fileName(), folder);
        return true;
    }
    }
    return false;
}

bool TFrmCompare::Execute(const TCompareSource& source1, const TCompareSource& source2,
                          const TCompareRunOptions& options, bool selection, bool revision, int revisionNumber,
                          bool refresh)
{
    SetStatus(QString());
    FSource1 = source1;
    FSource2 = source2;
    FOptions = options;
    FSelection = selection;
    FRevision = revision;
    FRevisionNumber = revisionNumber;

    QStringList lines1, lines2;
    QString header1, header2, error;
    const TCompareSource* sources[] = {&source1, &source2};
    QStringList* lineLists[] = {&lines1, &lines2};
    QString* headers[] = {&header1, &header2};
    for (int i = 0; i < 2; ++i) {
        const TCompareSource& source = *sources[i];
        if (!LoadSide(source, selection, *lineLists[i], *headers[i], &error)) {
            const QString name = source.Kind == TCompareSource::skFile ? source.FileName : QString();
            TDialogService::ShowMessage(tiError,
                                        name.isEmpty() ? error : QStringLiteral("The file \"%1\" could not be read").arg(name),
                                        name.isEmpty() ? QString() : error, isVisible() ? this : FHost.HostWindow());
            return false;
        }
    }

    const bool big = lines1.size() > 10000 || lines2.size() > 10000;
    TLongOperation operation(isVisible() ? this : FHost.HostWindow());
    if (big) {
        FHost.ShowProgress(true, QStringLiteral("Comparing ..."), true, 0);
        bShowingProgress = true;
    }
    const auto stopProgress = [this] {
        if (bShowingProgress)
            FHost.ShowProgress(false);
        bShowingProgress = false;
    };

    // Hashing a large side takes a while too: let the window paint and Escape through.
    TLineHasher hasher(TLineHashOptions{options.IgnoreBlanks, options.IgnoreCase});
    TDiffLines keys[2];
    bool going = true;
    for (int i = 0; i < 2 && going; ++i) {
        const QStringList& lines = *lineLists[i];
        keys[i].Hashes.reserve(lines.size());
        keys[i].Keys.reserve(lines.size());
        for (qsizetype n = 0; n < lines.size() && going; ++n) {
            hasher.Append(keys[i], QStringView(lines.at(n)));
            if ((n & 4095) == 4095)
                going = operation.KeepGoing();
        }
    }
    const TDiffLines& keys1 = keys[0];
    const TDiffLines& keys2 = keys[1];
    Diff->SetIdleHandler([this, &operation] {
        if (!operation.KeepGoing())
            Diff->Cancel();
    });
    const bool compared = going && operation.KeepGoing() && Diff->Execute(keys1, keys2);
    Diff->SetIdleHandler(nullptr);
    if (!compared) {
        stopProgress();
        FHost.SetStatusText(QStringLiteral(" Comparison cancelled"));
        return false;
    }

    FLines1 = std::move(lines1);
    FLines2 = std::move(lines2);
    FHeaders = {header1, header2};
    if (revision)
        FHeaders[csSide1] = RevisionHeaderMarkup(revisionNumber);
    FLayout = TCompareLayout::Build(*Diff);
    Diff->Clear();
    FSummary = TCompareSummary::FromStats(FLayout.Stats());
    FNoDifferences = FSummary.Differences() == 0;
    FFirstRowIsDifference = FLayout.Kind(0) != ckNone;
    setWindowTitle(FSummary.Caption());
    if (FNoDifferences && !refresh) {
        stopProgress();
        TDialogService::ShowMessage(tiInformation, QStringLiteral("No differences found"), QString(),
                                    isVisible() ? this : FHost.HostWindow());
        return false;
    }
    Display(&operation);
    stopProgress();
    UpdateCommandStates();
    if (FNoDifferences) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("No differences found"), QString(), this);
        return false;
    }
    if (!refresh)
        QMetaObject::invokeMethod(this, [this] { ShowFirstDifference(); }, Qt::QueuedConnection);
    return true;
}

void TFrmCompare::Display(TLongOperation* operation)
{
    for (TCompareSide side : {csSide1, csSide2})
        FHeaderWidgets[side]->SetMarkup(FHeaders[side]);
    const TAppOptions& a = FHost.AppOptions();
    const bool textColours = !(a.ShowSyntax && a.IgnoreForeColor);
    const auto foreground = [&a](TChangeKind kind) {
        return ColorOf(kind == ckAdd ? a.AddForeColor : kind == ckModify ? a.ModForeColor : a.DelForeColor);
    };
    for (TCompareSide side : {csSide1, csSide2}) {
        TEditorControl* pane = FPanes[side];
        pane->SetReadOnly(false);
        pane->BeginUpdate();
        for (TLineMark mark : {lmBackground1, lmBackground2, lmBackground3, lmBookmark})
            pane->ClearLineMarks(mark);
        pane->ClearTextMarks(tmHighlight);
        pane->ClearStyles();
        pane->LoadText(FLayout.PaneText(side, Lines(side)));
        pane->ClearUndo();
        pane->SetModified(false);
        int done = 0;
        for (int row : FLayout.DiffRows()) {
            const TChangeKind kind = FLayout.Kind(row);
            pane->SetLineMark(row, MarkOf(kind), true);
            if (textColours && !FLayout.Row(row).IsPlaceholder(side))
                pane->SetParagraphStyle(row, {TPaintRun{0, pane->ParagraphLength(row), -1, foreground(kind), QColor()}});
            if (++done % 100 == 0 && operation)
                operation->KeepGoing();
        }
        pane->EndUpdate();
        pane->SetReadOnly(true);
        pane->SetCaretPosition(0);
        pane->SetFirstVisibleLine(0);
        FGutters[side]->Refresh();
    }
    ShowRows();
}

void TFrmCompare::ShowRows()
{
    const std::pair<TChangeKind, QString> texts[] = {
        {ckAdd, FSummary.AddedButtonText()}, {ckModify, FSummary.ModifiedButtonText()}, {ckDelete, FSummary.DeletedButtonText()}};
    for (const auto& [kind, text] : texts) {
        QToolButton* b = FKindButtons[kind];
        b->setText(text);
        b->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: black; border: 1px solid #a0a0a0; padding: 2px 6px; }")
                             .arg(KindColor(kind).name()));
        const int count = kind == ckAdd ? FSummary.Adds : kind == ckModify ? FSummary.Modifies : FSummary.Deletes;
        FKindActions[kind]->setVisible(count > 0);
    }
    FOverview->Rebuild();
}

QColor TFrmCompare::KindColor(TChangeKind kind) const
{
    const TAppOptions& a = FHost.AppOptions();
    switch (kind) {
    case ckAdd: return ColorOf(a.AddBackColor);
    case ckModify: return ColorOf(a.ModBackColor);
    case ckDelete: return ColorOf(a.DelBackColor);
    case ckNone: break;
    }
    return FPanes[csSide1]->palette().color(QPalette::Base);
}

QString TFrmCompare::ButtonText(TChangeKind kind) const
{
    return FKindButtons[kind] ? FKindButtons[kind]->text() : QString();
}

bool TFrmCompare::ButtonVisible(TChangeKind kind) const
{
    return FKindActions[kind] && FKindActions[kind]->isVisible();
}

int TFrmCompare::GutterNumber(TCompareSide side, int row) const
{
    return FLayout.LineNumber(side, row);
}

void TFrmCompare::UpdateCommandStates()
{
    const bool differences = !FNoDifferences && FLayout.RowCount() > 0;
    for (const char* name : {"CmdCmpFirstDif", "CmdCmpPrevDif", "CmdCmpNextDif", "CmdCmpLastDif"})
        Action(QLatin1String(name))->setEnabled(differences);
    for (TChangeKind kind : {ckAdd, ckModify, ckDelete})
        FKindButtons[kind]->setEnabled(differences);
    const bool marks = !ActivePane()->LineMarks(lmBookmark).isEmpty();
    for (const char* name : {"CmdCmpNextBookmark", "CmdCmpPrevBookmark", "CmdCmpClearBookmarks"})
        Action(QLatin1String(name))->setEnabled(marks);
    Action(QStringLiteral("CmdSwapFiles"))->setEnabled(!FRevision);
}

void TFrmCompare::ShowFirstDifference()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
    FOverview->Rebuild();
    ActivePane()->setFocus();
    if (FFirstRowIsDifference)
        SelectRow(0);
    else
        NextDifference();
}

// ---- panes ---------------------------------------------------------------------------------------

void TFrmCompare::SetActiveSide(TCompareSide side)
{
    FActive = side;
    FHeaderWidgets[side]->SetActive(true);
    FHeaderWidgets[Other(side)]->SetActive(false);
    ClearHighlights();
    if (!FActions.isEmpty())
        UpdateCommandStates();
}

int TFrmCompare::CaretRow() const
{
    return ActivePane()->CaretParagraph();
}

void TFrmCompare::PaneScrolled(TCompareSide side)
{
    if (FSyncing)
        return;
    FSyncing = true;
    TEditorControl* from = FPanes[side];
    TEditorControl* to = FPanes[Other(side)];
    if (to->FirstVisibleLine() != from->FirstVisibleLine())
        to->SetFirstVisibleLine(from->FirstVisibleLine());
    if (to->HorizontalOffset() != from->HorizontalOffset())
        to->SetHorizontalOffset(from->HorizontalOffset());
    FSyncing = false;
    FGutters[csSide1]->update();
    FGutters[csSide2]->update();
    FOverview->update();
}

bool TFrmCompare::eventFilter(QObject* watched, QEvent* event)
{
    for (TCompareSide side : {csSide1, csSide2}) {
        TEditorControl* pane = FPanes[side];
        if (!pane)
            continue;
        if (watched == pane && event->type() == QEvent::FocusIn && FActive != side)
            SetActiveSide(side);
        if (watched == pane->viewport()) {
            if (event->type() == QEvent::ContextMenu) {
                if (FActive != side)
                    SetActiveSide(side);
                ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            if (event->type() == QEvent::MouseButtonPress) {
                SetStatus(QString());
                if (FIncSearch)
                    ToggleIncrementalSearch();
            }
            if (event->type() == QEvent::MouseButtonDblClick) {
                QMetaObject::invokeMethod(this, [this, pane] { HighlightInBothPanes(pane->SelectedText()); },
                                          Qt::QueuedConnection);
            }
            if (event->type() == QEvent::Wheel
                && (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
                // Zooming one pane zooms both, so that their rows stay level.
                const int step = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? 1 : -1;
                const int size = std::clamp(pane->FontSize() + step, 4, 72);
                const int top = FPanes[Other(side)]->FirstVisibleLine();
                for (TCompareSide each : {csSide1, csSide2}) {
                    FPanes[each]->SetFontSize(size);
                    FGutters[each]->Refresh();
                }
                FPanes[Other(side)]->SetFirstVisibleLine(top);
                PaneScrolled(Other(side));
                return true;
            }
            if (event->type() == QEvent::Wheel || event->type() == QEvent::Resize)
                QMetaObject::invokeMethod(this, [this, side] { PaneScrolled(side); }, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmCompare::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    const auto add = [this](QMenu* m, const char* name) { m->addAction(Action(QLatin1String(name))); };
    add(&menu, "CmdCmpOpenFiles");
    menu.addSeparator();
    for (const char* name : {"CmdCmpFirstDif", "CmdCmpPrevDif", "CmdCmpNextDif", "CmdCmpLastDif"})
        add(&menu, name);
    menu.addSeparator();
    add(&menu, "CmdCmpReload");
    menu.addSeparator();
    add(&menu, "CmdCmpCopy");
    add(&menu, "CmdCmpSelectAll");
    menu.addSeparator();
    QMenu* find = menu.addMenu(QStringLiteral("&Find"));
    for (const char* name : {"CmdCmpFind", "CmdCmpQuickFindForward", "CmdCmpQuickFindBackward", "CmdCmpIncSearch"})
        add(find, name);
    find->addSeparator();
    add(find, "CmdCmpGotoLine");
    QMenu* marks = menu.addMenu(QStringLiteral("&Bookmarks"));
    for (const char* name : {"CmdCmpToogleBookmark", "CmdCmpNextBookmark", "CmdCmpPrevBookmark", "CmdCmpClearBookmarks"})
        add(marks, name);
    menu.addSeparator();
    add(&menu, "CmdCmpExport");
    menu.addSeparator();
    add(&menu, "CmdSwapFiles");
    add(&menu, "CmdCmpView");
    menu.addSeparator();
    add(&menu, "CmdCmpHelp");
    add(&menu, "CmdCmpClose");
    menu.exec(globalPos);
}

void TFrmCompare::SetStatus(const QString& text)
{
    if (FStatusLabel)
        FStatusLabel->setText(text);
}

QString TFrmCompare::StatusText() const
{
    return FStatusLabel->text();
}

// ---- navigation ----------------------------------------------------------------------------------

void TFrmCompare::SelectRow(int row)
{
    if (row < 0 || row >= FLayout.RowCount())
        return;
    TEditorControl* pane = ActivePane();
    pane->SetSelection(pane->ParagraphStart(row), pane->ParagraphLength(row));
    pane->SetCaret(row, pane->ParagraphLength(row));
    pane->SetSelection(pane->ParagraphStart(row), pane->ParagraphLength(row));
    pane->CenterCaret();
    TEditorControl* other = FPanes[Other(FActive)];
    other->SetCaret(row, 0);
    PaneScrolled(FActive);
}

void TFrmCompare::Jump(const TDiffJump& jump)
{
    if (jump.Row >= 0) {
        if (jump.Select) {
            SelectRow(jump.Row);
        } else {
            ActivePane()->SetCaret(jump.Row, 0);
            ActivePane()->CenterCaret();
            PaneScrolled(FActive);
        }
    }
    SetStatus(jump.Message);
}

void TFrmCompare::NextDifference(TChangeKind only)
{
    SetStatus(QString());
    Jump(FLayout.NextDifference(CaretRow(), only, FHost.AppOptions().CompareWrapSearchs));
}

void TFrmCompare::PreviousDifference(TChangeKind only)
{
    SetStatus(QString());
    Jump(FLayout.PreviousDifference(CaretRow(), only, FHost.AppOptions().CompareWrapSearchs));
}

void TFrmCompare::FirstDifference()
{
    SetStatus(QString());
    Jump(FLayout.FirstDifference());
}

void TFrmCompare::LastDifference()
{
    SetStatus(QString());
    Jump(FLayout.LastDifference());
}

// ---- recompare, swap, copy -----------------------------------------------------------------------

void TFrmCompare::Recompare()
{
    for (const TCompareSource& source : {FSource1, FSource2}) {
        if (source.Kind == TCompareSource::skDocument && !FHost.FrameByHandle(source.Handle)) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("The internal document has been closed"), QString(), this);
            TEditorControl* pane = FPanes[source == FSource1 ? csSide1 : csSide2];
            pane->SetReadOnly(false);
            pane->LoadText(QString());
            pane->SetReadOnly(true);
            return;
        }
    }
    TEditorControl* pane = ActivePane();
    const int top = pane->FirstVisibleLine();
    const int caret = pane->CaretPosition();
    Execute(FSource1, FSource2, FOptions, FSelection, FRevision, FRevisionNumber, true);
    pane->SetCaretPosition(caret);
    pane->SetFirstVisibleLine(top);
    PaneScrolled(FActive);
}

void TFrmCompare::SwapFiles()
{
    if (FRevision)
        return;
    std::swap(FSource1, FSource2);
    Execute(FSource1, FSource2, FOptions, FSelection, FRevision, FRevisionNumber, true);
}

void TFrmCompare::CopySelection()
{
    TEditorControl* pane = ActivePane();
    QString text;
    if (pane->HasSelection()) {
        const int start = pane->SelStart(), end = start + pane->SelLength();
        const int startRow = pane->ParagraphFromPosition(start), endRow = pane->ParagraphFromPosition(end);
        text = FLayout.TextWithoutPlaceholders(FActive, Lines(FActive), startRow, start - pane->ParagraphStart(startRow),
                                               endRow, end - pane->ParagraphStart(endRow));
    } else if (FHost.EditorOptions().CopyCutNoSelection) {
        const int row = pane->CaretParagraph();
        if (row < 0 || FLayout.Row(row).IsPlaceholder(FActive))
            return;
        text = Lines(FActive).value(FLayout.Row(row).Line(FActive)) + QLatin1Char('\n');
    } else {
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

void TFrmCompare::SelectAll()
{
    ActivePane()->SelectAll();
}

// ---- search ----------------------------------------------------------------------------------------

void TFrmCompare::ClearHighlights()
{
    for (TEditorControl* pane : FPanes)
        if (pane)
            pane->ClearTextMarks(tmHighlight);
}

void TFrmCompare::HighlightInBothPanes(const QString& text)
{
    ClearHighlights();
    if (text.isEmpty() || text.contains(QLatin1Char('\n')))
        return;
    for (TEditorControl* pane : FPanes)
        for (int at : Occurrences(pane->Text(), text, 5000))
            pane->AddTextMark(tmHighlight, at, int(text.size()));
}

bool TFrmCompare::SearchPane(const TCompareSearch& search)
{
    SetStatus(QString());
    if (search.Text.isEmpty()) {
        SetStatus(QStringLiteral("No selection to find"));
        return false;
    }
    FSearchText = search.Text;
    TEditorControl* pane = ActivePane();
    const QString text = pane->Text();
    const Qt::CaseSensitivity cs = search.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto find = [&](qsizetype from) -> qsizetype {
        qsizetype at = from;
        while (true) {
            at = search.Forward ? text.indexOf(search.Text, at, cs) : (at < 0 ? -1 : text.lastIndexOf(search.Text, at, cs));
            if (at < 0)
                return -1;
            const qsizetype end = at + search.Text.size();
            const bool whole = (at == 0 || !IsWordChar(text.at(at - 1))) && (end >= text.size() || !IsWordChar(text.at(end)));
            if (!search.WholeWord || whole)
                return at;
            at = search.Forward ? at + 1 : at - 1;
        }
    };
    const int selStart = pane->SelStart(), selEnd = selStart + pane->SelLength();
    qsizetype at = find(search.Forward ? selEnd : selStart - 1);
    QString message;
    if (at < 0) {
        if (FHost.AppOptions().CompareWrapSearchs) {
            at = find(search.Forward ? 0 : text.size() - 1);
            message = search.Forward ? QStringLiteral("Passed the start of the document") : QStringLiteral("Passed the end of the document");
        }
        if (at < 0) {
            SetStatus(QStringLiteral("Search text not found. ")
                      + (search.Forward ? QStringLiteral("Reached the end of the document") : QStringLiteral("Reached the start of the document")));
            return false;
        }
    }
    pane->SetSelection(int(at), int(search.Text.size()));
    pane->ScrollCaretIntoView();
    PaneScrolled(FActive);
    HighlightInBothPanes(search.Text);
    SetStatus(message);
    return true;
}

void TFrmCompare::QuickFind(bool forward)
{
    const QString selected = ActivePane()->SelectedText();
    TCompareSearch search;
    search.Text = !selected.isEmpty() && !selected.contains(QLatin1Char('\n')) ? selected : FSearchText;
    search.Forward = forward;
    SearchPane(search);
}

void TFrmCompare::FindDialog()
{
    // The window's own find dialog: text, whole word, match case and direction.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Find"));
    auto* column = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), &dialog));
    auto* edit = new QLineEdit(&dialog);
    const QString selected = ActivePane()->SelectedText();
    edit->setText(!FSearchText.isEmpty() ? FSearchText
                  : !selected.isEmpty() && !selected.contains(QLatin1Char('\n')) ? selected
                                                                                  : ActivePane()->CurrentWord());
    edit->selectAll();
    row->addWidget(edit, 1);
    column->addLayout(row);
    auto* whole = new QCheckBox(QStringLiteral("Match &whole word only"), &dialog);
    auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), &dialog);
    auto* up = new QRadioButton(QStringLiteral("&Up"), &dialog);
    auto* down = new QRadioButton(QStringLiteral("&Down"), &dialog);
    down->setChecked(true);
    column->addWidget(whole);
    column->addWidget(matchCase);
    auto* direction = new QHBoxLayout;
    direction->addWidget(up);
    direction->addWidget(down);
    column->addLayout(direction);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    next->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, [&] {
        SearchPane({edit->text(), matchCase->isChecked(), whole->isChecked(), down->isChecked()});
    });
    dialog.exec();
}

void TFrmCompare::ToggleIncrementalSearch()
{
    FIncSearch = !FIncSearch;
    Action(QStringLiteral("CmdCmpIncSearch"))->setChecked(FIncSearch);
    FIncText.clear();
    IncSearchList.clear();
    SetStatus(FIncSearch ? QStringLiteral(" Searching for:") : QString());
}

void TFrmCompare::PaneKey(TCompareSide side, QKeyEvent* event, bool& handled)
{
    if (!FIncSearch)
        return;
    TEditorControl* pane = FPanes[side];
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right
        || key == Qt::Key_Up || key == Qt::Key_Down || (key >= Qt::Key_F1 && key <= Qt::Key_F10)) {
        ToggleIncrementalSearch();
        return;
    }
    if (key == Qt::Key_Backspace) {
        handled = true;
        if (IncSearchList.isEmpty())
            return;
        FIncText.chop(1);
        const int position = IncSearchList.takeLast();
        pane->SetSelection(position, FIncText.isEmpty() ? 0 : int(FIncText.size()));
        SetStatus(QStringLiteral(" Searching for: ") + FIncText);
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    handled = true;
    const int from = pane->HasSelection() ? pane->SelStart() : pane->CaretPosition();
    IncSearchList.append(from);
    const QString wanted = FIncText + typed;
    const QString text = pane->Text();
    const qsizetype at = text.indexOf(wanted, from, Qt::CaseInsensitive);
    if (at < 0) {
        SetStatus(QStringLiteral(" Searching for: ") + wanted + QStringLiteral(" not found"));
        if (FHost.EditorOptions().AutoCorrectIncSearch) {
            IncSearchList.removeLast();
            return;
        }
        FIncText = wanted;
        return;
    }
    FIncText = wanted;
    pane->SetSelection(int(at), int(wanted.size()));
    pane->ScrollCaretIntoView();
    PaneScrolled(side);
    SetStatus(QStringLiteral(" Searching for: ") + FIncText);
    if (FIncText.size() > 3)
        HighlightInBothPanes(FIncText);
}

// ---- go to line, bookmarks ---------------------------------------------------------------------------

void TFrmCompare::GotoLine()
{
    const int n = FLayout.LineCount(FActive) + 1;
    QString answer;
    if (!TDialogService::InputQuery(QStringLiteral("Go to line"),
                                    QStringLiteral("Line Number ") + QStringLiteral("(1-") + QString::number(n) + QStringLiteral(")")
                                        + QStringLiteral(":"),
                                    answer, this))
        return;
    bool ok = false;
    const int line = answer.trimmed().toInt(&ok);
    if (ok)
        GotoLineNumber(line);
}

void TFrmCompare::GotoLineNumber(int line)
{
    const int row = FLayout.RowOfLine(FActive, line);
    if (row < 0)
        return;
    ActivePane()->SetCaret(row, 0);
    ActivePane()->CenterCaret();
    PaneScrolled(FActive);
}

void TFrmCompare::ToggleBookmark()
{
    TEditorControl* pane = ActivePane();
    const int row = pane->CaretParagraph();
    pane->SetLineMark(row, lmBookmark, !pane->HasLineMark(row, lmBookmark));
    FGutters[FActive]->update();
    UpdateCommandStates();
}

void TFrmCompare::NextBookmark()
{
    TEditorControl* pane = ActivePane();
    int row = pane->NextLineMark(pane->CaretParagraph() + 1, lmBookmark);
    if (row < 0)
        row = pane->NextLineMark(0, lmBookmark);
    if (row >= 0) {
        pane->SetCaret(row, 0);
        pane->ScrollCaretIntoView();
        PaneScrolled(FActive);
    }
}

void TFrmCompare::PreviousBookmark()
{
    TEditorControl* pane = ActivePane();
    int row = pane->PreviousLineMark(pane->CaretParagraph() - 1, lmBookmark);
    if (row < 0)
        row = pane->PreviousLineMark(pane->ParagraphCount() - 1, lmBookmark);
    if (row >= 0) {
        pane->SetCaret(row, 0);
        pane->ScrollCaretIntoView();
        PaneScrolled(FActive);
    }
}

void TFrmCompare::ClearBookmarks()
{
    ActivePane()->ClearLineMarks(lmBookmark);
    FGutters[FActive]->update();
    UpdateCommandStates();
}

// ---- report, closing -------------------------------------------------------------------------------------

bool TFrmCompare::WriteReport(const QString& fileName, QString* error) const
{
    const TAppOptions& a = FHost.AppOptions();
    TCompareReport report;
    report.Summary = FSummary;
    report.Colors.AddBack = a.AddBackColor;
    report.Colors.ModBack = a.ModBackColor;
    report.Colors.DelBack = a.DelBackColor;
    report.Header1 = FHeaders[csSide1];
    report.Header2 = FHeaders[csSide2];
    // The pane HTML: where the document exporter is available it converts each pane (with the
    // placeholder rows left out of the numbering); until then the plain rendering stands in.
    report.PaneHtml1 = ComparePaneHtml(FLayout, csSide1, FLines1, report.Colors);
    report.PaneHtml2 = ComparePaneHtml(FLayout, csSide2, FLines2, report.Colors);
    const QDateTime now = QDateTime::currentDateTime();
    report.Stamp = QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                   + QLocale().toString(now.time(), QLocale::LongFormat);
    return WriteFileSafely(fileName, CompareReportText(report).toUtf8(), error);
}

void TFrmCompare::ExportReport()
{
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("Export Differences To HTML File");
    spec.Save = true;
    spec.FileName = QStringLiteral("Compare.htm");
    spec.Filters = {QStringLiteral("HTML Files (*.htm *.html)"), QStringLiteral("All Files (*)")};
    spec.DefaultSuffix = QStringLiteral("htm");
    const TFileDialogResult chosen = TDialogService::AskFile(spec, this);
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    QString error;
    if (!WriteReport(chosen.Files.first(), &error))
        TDialogService::ShowMessage(tiError, QStringLiteral("The file \"%1\" could not be written").arg(chosen.Files.first()),
                                    error, this);
}

void TFrmCompare::RevisionLinkClicked()
{
    // The file history dialog picks another revision; the comparison then runs again with it.
}

void TFrmCompare::OpenFiles()
{
    close();
    Q_EMIT OpenFilesRequested();
}

void TFrmCompare::CloseCommand()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this)
        close();
    else
        active->close();
}

void TFrmCompare::closeEvent(QCloseEvent* event)
{
    TMemIniFile ini(FHost.SettingsFileName());
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    WriteFormPosition(ini, QStringLiteral("FrmCompare"),
                      {normal.left(), normal.top(), normal.width(), normal.height(),
                       isMaximized() ? TFormPosition::wsMaximized : TFormPosition::wsNormal});
    ini.UpdateFile();
    Q_EMIT Closing(FHorizontal);
    QMainWindow::closeEvent(event);
}
