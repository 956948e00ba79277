/*
 * Shows one header markup in two rich-text labels. SetMarkup splits the markup with
 * SplitHeaderMarkup; the left label takes the spare width and the right one is right-aligned. Only
 * the right label's links raise LinkActivated. SetActive starts from the parent's palette each
 * time, so deactivating restores the parent's colours.
 */
#include "app/compare/compare_header.h"

#include "core/compare/compare_rows.h"

#include <QBoxLayout>
#include <QLabel>

TCompareHeader::TCompareHeader(QWidget* parent) : QFrame(parent), FLeft(new QLabel(this)), FRight(new QLabel(this))
{
    setAutoFillBackground(true);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(FLeft, 1);
    box->addWidget(FRight);
    FLeft->setTextFormat(Qt::RichText);
    FRight->setTextFormat(Qt::RichText);
    FRight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(FRight, &QLabel::linkActivated, this, &TCompareHeader::LinkActivated);
}

void TCompareHeader::SetMarkup(const QString& markup)
{
    const THeaderParts parts = SplitHeaderMarkup(markup);
    FLeft->setText(parts.Left);
    FRight->setText(parts.Right);
}

void TCompareHeader::SetActive(bool active)
{
    QPalette pal = parentWidget()->palette();
    if (active) {
        pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
    }
    setPalette(pal);
}
