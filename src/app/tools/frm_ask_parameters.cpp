/*
 * Shows a modal dialog with an editable parameters line, a read-only application field and a menu
 * that inserts quoted values (file name, path, selection, word at the caret). Ask runs the dialog
 * and hands back the text on OK, unless a responder set through SetResponder answers in its place.
 */
#include "app/tools/frm_ask_parameters.h"


#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Created on first use; while it is empty, Ask shows the real dialog.
TFrmAskParameters::TResponder& Responder()
{
    static TFrmAskParameters::TResponder responder;
    return responder;
}

} // namespace

TFrmAskParameters::TFrmAskParameters(const TAskParametersInfo& info, QWidget* parent)
    : QDialog(parent), FParameters(new QLineEdit(info.Parameters, this))
{
    setObjectName(QStringLiteral("FrmAskParameters"));
    setWindowTitle(info.Title);
    auto* form = new QFormLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(FParameters, 1);
    auto* insert = new QToolButton(this);
    insert->setText(QStringLiteral(">"));
    insert->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(insert);
    const struct {
        const char* Caption;
        QString Value;
    } items[] = {{"&Filename", info.FileName},
                 {"&Single Filename", info.SingleFileName},
                 {"&Path", info.Path},
                 {"&Selection", info.Selection},
                 {"&Word At Caret", info.WordAtCaret}};
    // An item whose value is empty stays disabled, so Insert never adds an empty pair of quotes
    // from the menu.
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.Caption));
        action->setEnabled(!item.Value.isEmpty());
        connect(action, &QAction::triggered, this, [this, value = item.Value] { Insert(value); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Clear"), FParameters, &QLineEdit::clear);
    insert->setMenu(menu);
    row->addWidget(insert);
    form->addRow(QStringLiteral("Parameters:"), row);
    auto* application = new QLineEdit(info.Application, this);
    application->setReadOnly(true);
    form->addRow(QStringLiteral("Application:"), application);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Only the width is fixed; the height stays at the layout's natural size.
    resize(520, sizeHint().height());
}

QString TFrmAskParameters::Parameters() const
{
    return FParameters->text();
}

void TFrmAskParameters::Insert(const QString& value)
{
    QString quoted = value;
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // before each quote would be doubled too. For example, C:\a"b is inserted as "C:\\a\"b".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    FParameters->insert(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

bool TFrmAskParameters::Ask(const TAskParametersInfo& info, QString& parameters, QWidget* parent)
{
    // A set responder replaces the dialog entirely and fills parameters itself.
    if (Responder())
        return Responder()(info, parameters);
    TFrmAskParameters dialog(info, parent);
    // On Cancel, parameters keeps whatever it held before the call.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    parameters = dialog.Parameters();
    return true;
}

void TFrmAskParameters::SetResponder(TResponder responder)
{
    // Passing an empty responder brings back the dialog.
    Responder() = std::move(responder);
}
