/*
 * Builds the New dialog's four pages (file types, templates, recent files and favourites) as tree
 * lists stacked behind a category list, where the category row, the stacked index and the FLists
 * index are the same number. Each selectable item stores its kind in item data roles. Type items
 * also store a name and extension, and file items store an absolute path. Group headers store no
 * kind, which is how Choose and double-click tell them apart. Choose turns the current item into a
 * TNewDialogChoice, stores it and accepts, and Execute reads it back after exec. The last page
 * shown is kept in a process-wide static so the next dialog opens on it, and a static responder
 * can answer in place of exec.
 */
#include "app/shell/frm_new.h"

#include "app/ui/task_dialog.h"
#include "core/language/syntax_file.h"
#include "core/shell/document_tabs.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by Execute, which stores the page after each dialog, and the constructor, which opens on
// it; SetPage clamps whatever value it holds.
int& LastPage()
{
    static int page = 0; // kept for the run, never stored
    return page;
}

TFrmNew::TResponder& Responder()
{
    // Empty until set; when set, Execute hands it the built dialog instead of running exec, and
    // its return value becomes the result.
    static TFrmNew::TResponder responder;
    return responder;
}

// Consecutive roles after Qt::UserRole. roleKind is set only on selectable items, so an item
// without it, such as the "Recent Types" and "All Types" groups, is never chosen.
enum { roleKind = Qt::UserRole, roleName, roleExt, roleFile };

QTreeWidget* MakeList(QWidget* parent, const QStringList& headers)
{
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels(headers);
    // Single-column lists (types, templates) hide the header and show tree decoration for their
    // groups; the two-column file lists show their headings as flat lists.
    list->setHeaderHidden(headers.size() < 2);
    list->setRootIsDecorated(headers.size() < 2);
    list->setColumnWidth(0, 220);
    return list;
}

} // namespace

void TFrmNew::SetResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TNewDialogChoice TFrmNew::Execute(const TNewDialogContext& context, QWidget* parent)
{
    TFrmNew dialog(context, parent);
    TNewDialogChoice choice;
    // A set responder answers in place of the modal loop; without one, only an accepted dialog
    // yields the choice stored by Choose, and a cancelled one returns the default nkNone.
    if (Responder())
        choice = Responder()(dialog);
    else if (dialog.exec() == QDialog::Accepted)
        choice = dialog.Choice();
    // Stored in both cases, so the next Execute opens on the page this dialog ended on.
    LastPage() = dialog.CurrentPage();
    return choice;
}

TFrmNew::TFrmNew(const TNewDialogContext& context, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNew"));
    setWindowTitle(QStringLiteral("New File"));
    resize(640, 420);
    QFileIconProvider icons;
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    FCategories = new QListWidget(this);
    FCategories->addItems({QStringLiteral("Syntax Basead"), QStringLiteral("Templates"), QStringLiteral("Recent Files"),
                           QStringLiteral("Favorites")});
    FCategories->setFixedWidth(140);
    body->addWidget(FCategories);
    FPages = new QStackedWidget(this);
    body->addWidget(FPages, 1);
    layout->addLayout(body, 1);

    // File types: Text File first, the recent types above all others.
    QTreeWidget* types = MakeList(this, {QStringLiteral("Type")});
    // The icon is the platform icon for a dummy file named "x." plus the extension, with "txt"
    // used when the extension is empty. Items added here get all three type roles.
    const auto addType = [&icons](QTreeWidgetItem* parent, const QString& name, const QString& ext) {
        auto* item = new QTreeWidgetItem(parent, {name});
        item->setData(0, roleKind, nkType);
        item->setData(0, roleName, name);
        item->setData(0, roleExt, ext);
        item->setIcon(0, icons.icon(QFileInfo(QStringLiteral("x.") + (ext.isEmpty() ? QStringLiteral("txt") : ext))));
        return item;
    };
    // The plain text entry sets no roleExt, so its choice has an empty Extension.
    auto* text = new QTreeWidgetItem(types, {QStringLiteral("Text File")});
    text->setData(0, roleKind, nkType);
    text->setData(0, roleName, QStringLiteral("Text File"));
    text->setIcon(0, icons.icon(QFileInfo(QStringLiteral("x.txt"))));
    if (!context.RecentTypes.isEmpty()) {
        auto* recent = new QTreeWidgetItem(types, {QStringLiteral("Recent Types")});
        for (const QString& entry : context.RecentTypes) {
            // Each entry goes through ParseRecentType; recent types keep the order given in the
            // context and are not sorted.
            const TRecentType type = ParseRecentType(entry);
            addType(recent, type.Name, type.Extension);
        }
    }
    auto* all = new QTreeWidgetItem(types, {QStringLiteral("All Types")});
    // An entry with an empty syntax name still gets a row under a fixed placeholder name; its
    // extension is whatever SyntaxFirstExtension returns, or empty.
    for (const TSyntaxFileEntry& entry : ListSyntaxFiles(context.SyntaxFolders))
        addType(all, entry.SyntaxName.isEmpty() ? QStringLiteral("Unkown") : entry.SyntaxName,
                SyntaxFirstExtension(entry.Extensions, QString()));
    // Only the "All Types" group is sorted; "Text File" and the recent types stay above it in
    // insertion order.
    all->sortChildren(0, Qt::AscendingOrder);
    types->expandAll();
    // Selecting the text entry up front lets OK be pressed at once for a plain text document.
    types->setCurrentItem(text);

    QTreeWidget* templates = MakeList(this, {QStringLiteral("Template")});
    QStringList seen;
    // Folders are read in context order and files in name order. A file name already taken from an
    // earlier folder is skipped, so with "a.txt" in both the first and second folder, only the
    // first folder's copy appears.
    for (const QString& folder : context.TemplateFolders) {
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
            if (seen.contains(info.fileName()))
                continue;
            seen << info.fileName();
            // The caption drops only the last suffix: "main.tmpl.cpp" shows as "main.tmpl".
            // Template items carry a path but no name or extension.
            auto* item = new QTreeWidgetItem(templates, {info.completeBaseName()});
            item->setData(0, roleKind, nkTemplate);
            item->setData(0, roleFile, info.absoluteFilePath());
            item->setIcon(0, icons.icon(info));
        }
    }

    // Builds one two-column page of nkOpen items. The files need not exist here, because Choose
    // checks that when one is picked.
    const auto fileList = [this, &icons](const QStringList& files) {
        QTreeWidget* list = MakeList(this, {QStringLiteral("Name"), QStringLiteral("Folder")});
        for (const QString& file : files) {
            const QFileInfo info(file);
            auto* item = new QTreeWidgetItem(list, {info.fileName(), QDir::toNativeSeparators(info.absolutePath())});
            item->setData(0, roleKind, nkOpen);
            item->setData(0, roleFile, info.absoluteFilePath());
            item->setIcon(0, icons.icon(info));
        }
        return list;
    };
    // The order must match TPage and the category rows, because the three indices are used
    // interchangeably.
    FLists = {types, templates, fileList(context.RecentFiles), fileList(context.Favorites)};
    for (QTreeWidget* list : std::as_const(FLists)) {
        FPages->addWidget(list);
        // Double-clicking a group header does nothing; any other item is chosen as if OK were
        // pressed.
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            if (item->data(0, roleKind).isValid())
                Choose(false);
        });
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOpenCopy = new QPushButton(QStringLiteral("Open as copy"), this);
    FOpen = new QPushButton(QStringLiteral("&OK"), this);
    FOpen->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(FOpenCopy);
    buttons->addWidget(FOpen);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FOpen, &QPushButton::clicked, this, [this] { Choose(false); });
    connect(FOpenCopy, &QPushButton::clicked, this, [this] { Choose(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // SetPage runs last because it updates FOpen and FOpenCopy, which must exist by then.
    connect(FCategories, &QListWidget::currentRowChanged, this, &TFrmNew::SetPage);
    SetPage(LastPage());
}

QTreeWidget* TFrmNew::Page(int page) const
{
    // An out-of-range page gives nullptr.
    return FLists.value(page, nullptr);
}

void TFrmNew::SetPage(int page)
{
    // Any stored or passed value is forced into range: with four pages, 7 becomes 3 and -1 becomes
    // 0.
    page = std::clamp(page, 0, int(FLists.size()) - 1);
    // setCurrentRow emits currentRowChanged, which is connected back to SetPage; this check makes
    // that nested call leave the row alone.
    if (FCategories->currentRow() != page)
        FCategories->setCurrentRow(page);
    FPages->setCurrentIndex(page);
    // Only the two file pages rename OK to Open and show "Open as copy".
    const bool files = page == npRecent || page == npFavorites;
    FOpen->setText(files ? QStringLiteral("&Open") : QStringLiteral("&OK"));
    FOpenCopy->setVisible(files);
}

int TFrmNew::CurrentPage() const
{
    return FPages->currentIndex();
}

TNewDialogChoice TFrmNew::Choose(bool asCopy)
{
    QTreeWidgetItem* item = FLists.at(CurrentPage())->currentItem();
    // No current item, or a group header, shows a message and returns nkNone while the dialog
    // stays open.
    if (!item || !item->data(0, roleKind).isValid()) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("Please select an item"), QString(), this);
        return {};
    }
    TNewDialogChoice choice;
    // Roles an item never got read back as empty strings, so a template choice has only Kind and
    // File.
    choice.Kind = TNewKind(item->data(0, roleKind).toInt());
    choice.Name = item->data(0, roleName).toString();
    choice.Extension = item->data(0, roleExt).toString();
    choice.File = item->data(0, roleFile).toString();
    if (choice.Kind == nkOpen) {
        // The file is checked now, not when the list was built. A recent or favourite file that
        // has since gone shows a warning, and the dialog stays open.
        if (!QFileInfo(choice.File).isFile()) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("The File ") + choice.File + QStringLiteral(" cannot be found"),
                                        QString(), this);
            return {};
        }
        // Only nkOpen becomes a copy; asCopy has no effect on types and templates.
        if (asCopy)
            choice.Kind = nkOpenAsCopy;
    }
    // Stored before accept so that Execute can read it through Choice once exec returns.
    FChoice = choice;
    accept();
    return choice;
}
