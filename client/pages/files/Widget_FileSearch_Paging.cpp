/*
 * Shows and changes the page number of a search result. setPages takes a new page count and puts
 * the spin box on page 1, and a later change of the box passes through SpinBoxValueChange, which
 * rewrites the label and emits the zero-based page. The two buttons only forward their clicks as
 * signals, and they start hidden.
 */
#include "Widget_FileSearch_Paging.h"

#include <QSignalBlocker>

#include "ResFun.h"
#include "SSToolButton.h"
#include "XmlLanguage.h"
#include "ui_Widget_FileSearch_Paging.h"

namespace {

constexpr int kPagingSlice = 48;
constexpr int kFirstPageTip = 1137;
constexpr int kLastPageTip = 1138;

void setPagingLook(SSToolButton* button, const char* picture, int tooltip)
{
    button->setCheckable(true);
    button->hide();
    button->setToolTip(LoadStringFromID(tooltip));
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QStringLiteral("svg")), 3,
                           kPagingSlice, 6, 0);
}

}  // namespace

Widget_FileSearch_Paging::Widget_FileSearch_Paging(QWidget* parent)
    : QWidget(parent), ui(new Ui::Widget_FileSearch_Paging)
{
    ui->setupUi(this);
    ui->spinBox->setRange(0, 0);
    setPagingLook(ui->beginBtn, "playback/LeftTimeline", kFirstPageTip);
    setPagingLook(ui->endBtn, "playback/faster_nor", kLastPageTip);
    ui->label->hide();
    {
        const QSignalBlocker quiet(ui->spinBox);
        ui->spinBox->setValue(0);
    }
    connect(ui->endBtn, &QAbstractButton::clicked, this, &Widget_FileSearch_Paging::openLastPage);
    connect(ui->beginBtn, &QAbstractButton::clicked, this, &Widget_FileSearch_Paging::openFirstPage);
    connect(ui->spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &Widget_FileSearch_Paging::SpinBoxValueChange);
}

Widget_FileSearch_Paging::~Widget_FileSearch_Paging()
{
    delete ui;
}

void Widget_FileSearch_Paging::setPages(int count)
{
    // A new page count shows page 1 without asking the grid for it again: the grid itself
    // went to its first page.
    const QSignalBlocker quiet(ui->spinBox);
    if (count <= 0) {
        ui->label->hide();
        // The minimum has to drop first: with it still at 1, setValue(0) would be clamped to 1.
        ui->spinBox->setMinimum(0);
        ui->spinBox->setValue(0);
        return;
    }
    m_nPageCount = count;
    m_nFirstPage = 1;
    ui->label->setText(QStringLiteral("%1/%2").arg(1).arg(count));
    ui->label->show();
    ui->spinBox->setMaximum(count);
    ui->spinBox->setMinimum(1);
    ui->spinBox->setValue(1);
}

// Runs on a change of the box made outside setPages, which blocks the signal. With 7 pages,
// choosing 3 shows "3/7" and emits openPage(2).
void Widget_FileSearch_Paging::SpinBoxValueChange(int value)
{
    ui->label->setText(QStringLiteral("%1/%2").arg(value).arg(m_nPageCount));
    emit openPage(value - 1);
}

void Widget_FileSearch_Paging::resetWidget()
{
    setPages(0);
}
