/*
 * Shows the alarm list and the event list as two pages of a stack, with a bar of filter boxes
 * below. Both tables sit directly on item models owned elsewhere, so the widget holds no rows
 * itself. A changed box makes the widget collect the kinds of the checked boxes and pass them to
 * the alarm list, which decides what is shown. A click finds the row object through the cell's
 * model row and opens its picture or passes its recording to the installed player.
 */
#include "alarm_widget.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "Model_Events.h"
#include "Model_MsgHelper.h"
#include "Widget_Menu_OpenPicture.h"
#include "Widget_StatusBottom.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "alarm_tableview.h"

namespace {
constexpr int kPictureColumn = 4;
constexpr int kRecordColumn = 5;
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kPictureTitleId = 168;
constexpr int kNoPictureToastId = 32;
constexpr int kColumnWidths[] = {130, 260, 130, 130, 130, 130};

// The hook sits in a function-local static, so it exists from its first use and all panels share
// it. It is empty until setOpenVideo runs, and a click on a record cell then does nothing.
alarm_widget::OpenVideoFn& openVideo()
{
    static alarm_widget::OpenVideoFn open;
    return open;
}

void setUpTable(alarm_tableview* table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    // A view doesn't take ownership of its delegate; the table as parent is what deletes it.
    table->setItemDelegate(new QStyledItemDelegate(table));
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}
}  // namespace

void alarm_widget::setOpenVideo(OpenVideoFn open)
{
    openVideo() = std::move(open);
}

alarm_widget::alarm_widget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("alarm_widget"));
    m_pStack = new QStackedWidget(this);
    m_pAlarmTable = new alarm_tableview(m_pStack);
    m_pAlarmTable->setObjectName(QStringLiteral("alarmTable"));
    m_pEventTable = new alarm_tableview(m_pStack);
    m_pEventTable->setObjectName(QStringLiteral("eventTable"));
    m_pStack->addWidget(m_pAlarmTable);
    m_pStack->addWidget(m_pEventTable);
    m_pBottom = new Widget_StatusBottom(this);
    SetModelAndDeleget();
    // Column widths only take effect on columns that exist, so this has to follow
    // SetModelAndDeleget, which gives the table its model.
    setColumnWidth();
    setmainlayout();
    connect(alarm_tablemodel::getATModel(), &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::setColumnWidth);
}

void alarm_widget::SetModelAndDeleget()
{
    setUpTable(m_pAlarmTable);
    setUpTable(m_pEventTable);
    m_pModel = alarm_tablemodel::getATModel()->model();
    m_pAlarmTable->setModel(m_pModel);
    connect(m_pAlarmTable, &QAbstractItemView::clicked, this, &alarm_widget::clicked);
    m_pEventTable->setModel(Model_Events::getETModel()->model());
    m_pEventTable->setColumnWidth(0, 130);
    // Position 4 is not connected and stateChanged doesn't read it. Connecting applies no filter:
    // the list keeps its own kinds until a box changes.
    for (int position : {1, 2, 3, 5, 6}) {
        connect(m_pBottom->box(position), &QCheckBox::stateChanged, this, &alarm_widget::stateChanged);
    }
}

void alarm_widget::setmainlayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pStack);
    layout->addWidget(m_pBottom);
    m_pStack->setCurrentIndex(0);
}

void alarm_widget::setColumnWidth()
{
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        m_pAlarmTable->setColumnWidth(column, kColumnWidths[column]);
    }
}

void alarm_widget::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_pStack->count()) return;
    m_pStack->setCurrentIndex(index);
}

int alarm_widget::currentIndex() const
{
    return m_pStack->currentIndex();
}

void alarm_widget::stateChanged(int /*state*/)
{
    auto checked = [this](int position) { return m_pBottom->box(position)->isChecked(); };
    QVector<ALARM_TYPE> types;
    if (checked(1)) types << ALARM_MOTION;
    // One box can stand for two kinds: with only boxes 2 and 3 checked, the list receives
    // ALARM_VIDEO_LOSS, ALARM_COVER and ALARM_IO.
    if (checked(2)) types << ALARM_VIDEO_LOSS << ALARM_COVER;
    if (checked(3)) types << ALARM_IO;
    if (checked(5)) types << ALARM_PIR;
    if (checked(6)) types << ALARM_INTELLIGENT;
    alarm_tablemodel::getATModel()->setShowAlarmType(types);
    // Goes back to the fixed widths, so a width the user dragged is lost on each filter change.
    setColumnWidth();
}

void alarm_widget::SetHideIoAlarm()
{
    // Hiding a box leaves its check state alone, so stateChanged still counts it while it is
    // checked.
    m_pBottom->box(3)->setVisible(false);
}

void alarm_widget::SetHidePirAlarm()
{
    m_pBottom->box(5)->setVisible(false);
}

void alarm_widget::clicked(const QModelIndex& index)
{
    if (!index.isValid() || m_pModel == nullptr) return;
    // Whichever cell was clicked, the row object hangs on the item in column 0. The view has no
    // proxy, so its row number is the model's even after sorting.
    QStandardItem* first = m_pModel->item(index.row(), 0);
    auto* row = first != nullptr ? first->data(kRowRole).value<alarm_modelitem*>() : nullptr;
    if (row == nullptr) return;
    if (index.column() == kPictureColumn && !row->picPath.isEmpty()) {
        // Changes the path in the row object itself, so it stays with forward slashes after the
        // click: C:\pic\a.jpg becomes C:/pic/a.jpg.
        row->picPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
        openPicture(row->picPath);
    } else if (index.column() == kRecordColumn && !row->recPath.isEmpty()) {
        // Calls a copy, so a player that installs another hook while running doesn't destroy the
        // function being executed.
        const OpenVideoFn open = openVideo();
        if (open) open(row->recPath);
    }
}

void alarm_widget::openPicture(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kNoPictureToastId).arg(path);
        return;
    }
    auto* viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
    auto* dialog = new Dialog_Base(viewer, LoadStringFromID(kPictureTitleId), this);
    // The dialog is shown without blocking and nobody keeps its pointer, so it has to delete
    // itself on close. Several pictures can be open at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Sized by its content: the 800 x 600 picture and the title bar above it.
    viewer->openNewPicture(file.absoluteFilePath());
    dialog->show();
}
