/*
 * Edits the record strategies: the list picks one, the controls on the right show it, and Save
 * writes it back. Loading goes through itemClickRes, whether it starts from a list click, a double
 * click in the tree, an add or a delete; it sets m_pCurStrategy and m_nLastStrategyId, which the
 * other slots rely on. SaveConcreteStrategy copies the controls into the strategy, stores it
 * through the manager, hands the channels to LocalRecOperatModel and waits in a dialog until
 * dbSchedulesNotify reaches StopWaiting. List rows and the manager's strategies must keep the same
 * order, because rows serve as the manager's index.
 */
#include "localrecordscheduleWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAlarmConfigDelege.h"
#include "VNLocalRecordStrategy.h"
#include "VnTreeView.h"
#include "WaitingDialog.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "localrecordscheduleModelMng.h"
#include "vnAccountTableModel.h"
#include "vnChannelData.h"
#include "vnSavePathSupport.h"
#include "vnScheduleFrame.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {
constexpr int kScheduleRowsSaved = 0;

QListWidgetItem* newStrategyItem(const QString& name)
{
    auto* item = new QListWidgetItem(name);
    // Without Qt::ItemIsEditable the name cannot be changed in place. clickTreeItemRes finds a row
    // by this text, so it has to stay equal to the strategy's name.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 25));
    return item;
}
}  // namespace

localrecordscheduleWidget::localrecordscheduleWidget(QWidget* parent) : QWidget(parent)
{
    // setupUi comes first, since the other two use the widgets it creates. CreateConnect comes
    // last, so the first fill runs with none of its connections in place.
    setupUi();
    InitWidget();
    CreateConnect();
}

localrecordscheduleWidget::~localrecordscheduleWidget()
{
    // Ends a wait that is still open when the widget goes away; without a dialog this does
    // nothing.
    stopWaitForDialg();
}

void localrecordscheduleWidget::setupUi()
{
    resize(1000, 628);
    // Three columns: tree, strategy list, editor. The tree is fixed at 210 and the list at 170, so
    // extra width goes mainly to the editor and the table below it.
    auto* grid = new QGridLayout(this);
    m_plocalrecordTreeView = new VnTreeView(this);
    m_plocalrecordTreeView->setFixedWidth(210);
    grid->addWidget(m_plocalrecordTreeView, 0, 0);

    auto* listBox = new QVBoxLayout;
    listWidget = new QListWidget(this);
    listWidget->setFixedWidth(170);
    listBox->addWidget(listWidget);
    auto* listButtons = new QHBoxLayout;
    // The English captions in this method are replaced by InitWidget with the strings of the
    // current language.
    m_pNewStartrgy = new QPushButton(QStringLiteral("Add"), this);
    m_pDelStrategy = new QPushButton(QStringLiteral("Delete"), this);
    listButtons->addWidget(m_pNewStartrgy);
    listButtons->addWidget(m_pDelStrategy);
    listBox->addLayout(listButtons);
    grid->addLayout(listBox, 0, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->setContentsMargins(0, 10, 0, 0);
    auto* intervalRow = new QHBoxLayout;
    m_pSwitchVideoNotify = new QLabel(QStringLiteral("Switch file intervals"), this);
    m_pSwitchVideoTime = new QSpinBox(this);
    m_pSwitchVideoTime->setMinimumWidth(40);
    m_pMinute = new QLabel(QStringLiteral("minutes(5~60Mins)"), this);
    label_2 = new QLabel(QStringLiteral("Stream Type"), this);
    m_ComStream = new QComboBox(this);
    m_ComStream->setMinimumSize(150, 30);
    intervalRow->addWidget(m_pSwitchVideoNotify);
    intervalRow->addWidget(m_pSwitchVideoTime);
    intervalRow->addWidget(m_pMinute);
    intervalRow->addStretch();
    intervalRow->addWidget(label_2);
    intervalRow->addWidget(m_ComStream);
    right->addLayout(intervalRow);
    auto* typeRow = new QHBoxLayout;
    typeRow->addStretch();
    radioNormal = new QRadioButton(QStringLiteral("Normal Record"), this);
    radioAlarm = new QRadioButton(QStringLiteral("Alarm Record"), this);
    typeRow->addWidget(radioNormal);
    typeRow->addWidget(radioAlarm);
    right->addLayout(typeRow);
    Schedulesframe = new vnScheduleFrame(this);
    Schedulesframe->setMinimumHeight(220);
    Schedulesframe->setFrameShape(QFrame::StyledPanel);
    Schedulesframe->setFrameShadow(QFrame::Raised);
    right->addWidget(Schedulesframe);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_strategyClear = new QPushButton(QStringLiteral("Clear"), this);
    m_strategyClear->setMinimumWidth(80);
    m_strategySave = new QPushButton(QStringLiteral("Save"), this);
    m_strategySave->setMinimumWidth(80);
    saveRow->addWidget(m_strategyClear);
    saveRow->addWidget(m_strategySave);
    right->addLayout(saveRow);
    frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    right->addWidget(frame);
    m_pTableInfoShow = new QTableView(this);
    right->addWidget(m_pTableInfoShow);
    grid->addLayout(right, 0, 2);
}

void localrecordscheduleWidget::InitWidget()
{
    m_pNewStartrgy->setText(LoadStringFromID(767));
    m_pDelStrategy->setText(LoadStringFromID(54));
    m_pSwitchVideoNotify->setText(LoadStringFromID(1077));
    m_pMinute->setText(LoadStringFromID(1078));
    label_2->setText(LoadStringFromID(1065));
    // The index of an entry is what gets stored as LocalRecordStreamType and is set again on
    // loading. Changing the order of these two lines would change the meaning of strategies
    // already saved.
    m_ComStream->addItem(LoadStringFromID(1062));
    m_ComStream->addItem(LoadStringFromID(1063));
    // The spin box clamps what it is given: a strategy with a stored interval of 3 is shown as 5,
    // and the next save writes 5.
    m_pSwitchVideoTime->setRange(5, 60);
    radioNormal->setText(LoadStringFromID(1066));
    radioAlarm->setText(LoadStringFromID(1067));
    m_strategyClear->setText(LoadStringFromID(1068));
    m_strategySave->setText(LoadStringFromID(224));
    for (QPushButton* b : {m_pNewStartrgy, m_pDelStrategy, m_strategyClear, m_strategySave}) {
        b->setObjectName(QStringLiteral("tablebtn"));
    }
    // With both buttons hidden this one stays checked for the user, so loading and saving a
    // strategy both give it record type 0.
    radioNormal->setChecked(true);
    // Alarm-type strategies are not offered.
    radioNormal->hide();
    radioAlarm->hide();

    m_plocalrecordTreeView->setFocusPolicy(Qt::NoFocus);
    m_plocalrecordTreeView->setIconSize(QSize(25, 25));
    m_plocalrecordTreeView->setChannelDragEnabled(false);
    Schedulesframe->SetRecordType(0);

    m_pProxyModel = new vnTreeModelProxy(true, this);
    m_pProxyModel->setRexType(TreeFilterMode::kLocalRecordSchedule);
    m_pProxyModel->setSourceModel(Model_ServiceLocator::getGroupModel());
    m_pProxyModel->setDynamicSortFilter(true);
    m_pProxyModel->update();
    // The view works on the proxy, so indexes it reports must go through mapToSource before the
    // group model can use them.
    m_plocalrecordTreeView->setModel(m_pProxyModel);
    m_plocalrecordTreeView->setProxyModel(m_pProxyModel);

    m_pCheckDelegate = new VNAlarmConfigDelege(0, this);
    m_plocalrecordTreeView->setItemDelegate(m_pCheckDelegate);

    // The manager fills the list. From here on row n has to remain strategy n, because
    // itemClickRes and delStraTegy pass the row to the manager.
    Model_ServiceLocator::getLocalRecSchMng()->changescheduleStrategysToListWidget(listWidget);
    m_plocalrecordTreeView->viewport()->update();
    // QWidget::update has several overloads; the empty qOverload picks the one without arguments,
    // which repaints the whole viewport.
    connect(m_pCheckDelegate, &VNAlarmConfigDelege::UpDatascheduleView, m_plocalrecordTreeView->viewport(),
            qOverload<>(&QWidget::update));
    if (listWidget->count() > 0) {
        // Called directly because setCurrentRow does not emit itemClicked, so selecting the row
        // alone would leave the controls unfilled.
        itemClickRes(listWidget->item(0));
        listWidget->setCurrentRow(0);
    }

    vnSavePathSupport::setupTable(m_pTableInfoShow, new QHeaderView(Qt::Horizontal, m_pTableInfoShow));
    m_pShowModel = LocalRecShowModel::getRecShowModel();
    m_pTableInfoShow->setModel(m_pShowModel);

    LocalRecOperatModel::getLocalReModel()->analyseDataChange();
    LocalRecOperatModel::getLocalReModel()->updataTable();
}

void localrecordscheduleWidget::CreateConnect()
{
    connect(listWidget, &QListWidget::itemClicked, this, &localrecordscheduleWidget::itemClickRes);
    connect(m_plocalrecordTreeView, &QTreeView::doubleClicked, this, &localrecordscheduleWidget::clickTreeItemRes);
    connect(m_pNewStartrgy, &QPushButton::clicked, this, &localrecordscheduleWidget::addStrategy);
    connect(m_pDelStrategy, &QPushButton::clicked, this, &localrecordscheduleWidget::delStraTegy);
    connect(m_strategySave, &QPushButton::clicked, this, &localrecordscheduleWidget::SaveConcreteStrategy);
    connect(radioNormal, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordNormal);
    connect(radioAlarm, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordAlarm);
    connect(m_strategyClear, &QPushButton::clicked, this, &localrecordscheduleWidget::ClearSchedule);
    // If the notification is emitted on another thread, Qt queues it to this widget's thread, so
    // StopWaiting may touch the dialog. The event loop of the dialog delivers it during the wait.
    connect(LocalRecOperatModel::getLocalReModel(), &LocalRecOperatModel::dbSchedulesNotify, this,
            &localrecordscheduleWidget::StopWaiting);
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        connect(users, &vnAccountTableModel::curUserChangeSingal, this, &localrecordscheduleWidget::onUserChanged);
    }
}

void localrecordscheduleWidget::itemClickRes(QListWidgetItem* item)
{
    // An item that is not in this list gives row -1, which the range test turns away.
    const int row = listWidget->row(item);
    if (item == nullptr || row < 0 || row >= listWidget->count()) {
        return;
    }
    VNLocalRecordStrategy* strategy = Model_ServiceLocator::getLocalRecSchMng()->getLocalRecordStrategy(row);
    m_pCurStrategy = strategy;
    // A second click on the strategy already loaded stops here, so edits not yet saved stay in the
    // controls. The value 0 in m_nLastStrategyId stands for nothing loaded, which relies on no
    // strategy having ID 0. m_pCurStrategy is set before this test, so a row unknown to the
    // manager leaves it null and Save refuses.
    if (strategy == nullptr || strategy->ID == m_nLastStrategyId) {
        return;
    }
    Schedulesframe->setData(strategy->plan());
    m_ComStream->setCurrentIndex(strategy->LocalRecordStreamType);
    m_pSwitchVideoTime->setValue(strategy->switchFileTime);
    strategy->RecordType = radioAlarm->isChecked() ? 1 : 0;
    Schedulesframe->SetRecordType(strategy->RecordType);
    Model_ServiceLocator::getGroupModel()->updateTreeForLocalRecordStategyID(strategy->ID);
    m_nLastStrategyId = strategy->ID;
    m_plocalrecordTreeView->viewport()->update();
}

void localrecordscheduleWidget::clickTreeItemRes(const QModelIndex& index)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // The index belongs to the proxy; the group model can only resolve its own.
    vnItemData* node = tree->objectPointFromIndex(m_pProxyModel->mapToSource(index));
    if (node == nullptr || node->getTreeItemType() != vnItemData::kTypeChannel) {
        return;
    }
    const int id = static_cast<vnChannelData*>(node)->m_nLocalRecordStrategy;
    // -1 marks a channel without a strategy. It is tested before the cast, because quint64(-1) is
    // 18446744073709551615 and would be searched for as an ID. The second test skips a channel
    // whose strategy the tree already shows.
    if (id == -1 || quint64(id) == tree->m_nCurLocalRecordStrategyID) {
        return;
    }
    VNLocalRecordStrategy* strategy = Model_ServiceLocator::getLocalRecSchMng()->SearchLocalRecordStrategyById(quint64(id));
    if (strategy == nullptr) {
        return;
    }
    for (int row = 0; row < listWidget->count(); ++row) {
        // List items carry only the name, so the name is the link from strategy to row. Names must
        // therefore be unique: with two equal ones the first row would be opened.
        if (listWidget->item(row)->text() == strategy->Name) {
            listWidget->setCurrentRow(row);
            itemClickRes(listWidget->item(row));
            return;
        }
    }
}

QString localrecordscheduleWidget::nextStrategyName(const QStringList& names, const QString& base)
{
    int largest = 0;
    for (const QString& name : names) {
        const int suffix = std::max(0, name.size() - base.size());
        bool ok = false;
        // Only the length of the base counts, its text is not compared. With base "Plan", the name
        // "Plan7" gives 7, "Door12" gives 12, and "Plan" leaves an empty suffix that counts as 0.
        // A name shorter than the base is read whole, so "12" gives 12. Text that is no number, or
        // too large for int, counts as 0. From "Plan1" and "Plan7" the result is "Plan8": gaps are
        // not filled.
        const int n = (name.size() < base.size() ? name : name.right(suffix)).toInt(&ok, 10);
        largest = std::max(largest, ok ? n : 0);
    }
    return base + QString::number(largest + 1);
}

void localrecordscheduleWidget::addStrategy()
{
    if (listWidget->count() >= kMaxStrategies) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextTooMany);
        return;
    }
    QStringList names;
    for (int row = 0; row < listWidget->count(); ++row) {
        names << listWidget->item(row)->text();
    }
    const QString name = nextStrategyName(names, LoadStringFromID(kTextBaseName));
    // The manager adds first and the row follows only on success, so list and manager stay in
    // step.
    if (Model_ServiceLocator::getLocalRecSchMng()->addRecordStratrgy(name) == nullptr) {
        return;  // the manager showed why
    }
    QListWidgetItem* item = newStrategyItem(name);
    listWidget->addItem(item);
    listWidget->setCurrentItem(item);
    // setCurrentItem does not emit itemClicked, so the new strategy is loaded by hand.
    itemClickRes(item);
}

void localrecordscheduleWidget::delStraTegy()
{
    const int row = listWidget->currentRow();
    if (!Widget_ConfirmBox::confirmed(LoadStringFromID(kTextDeleteQuestion), LoadStringFromID(kTextDeleteTitle), window())) {
        return;
    }
    // The channels leave the strategy only once it is gone: a refused delete keeps them in it
    // and recording.
    localrecordscheduleModelMng* manager = Model_ServiceLocator::getLocalRecSchMng();
    // Taken before the delete, since the strategy object may be gone afterwards; the pointer is
    // not followed again and is cleared below.
    const quint64 id = m_pCurStrategy != nullptr ? m_pCurStrategy->ID : 0;
    const bool hadStrategy = m_pCurStrategy != nullptr;
    if (!manager->delRecordStratrgy(row)) {
        return;
    }
    if (hadStrategy) {
        Model_ServiceLocator::getGroupModel()->delTreeForLocalRecordStategyID(id);
    }
    // Both are reset before the next row is loaded. A remembered ID could otherwise make
    // itemClickRes return early and leave the old plan on screen.
    m_pCurStrategy = nullptr;
    m_nLastStrategyId = 0;
    // takeItem hands the item over to the caller, so it has to be deleted here. The list then
    // picks another current row, which is loaded below. If none is left, m_pCurStrategy stays null
    // and Save reports that there is nothing to save.
    delete listWidget->takeItem(row);
    if (QListWidgetItem* current = listWidget->currentItem()) {
        itemClickRes(current);
    }
}

void localrecordscheduleWidget::refuseInterval(int textId)
{
    m_pSwitchVideoTime->setFocus();
    QToolTip::showText(m_pSwitchVideoTime->mapToGlobal(QPoint(0, 0)), LoadStringFromID(textId), m_pSwitchVideoTime);
}

void localrecordscheduleWidget::SaveConcreteStrategy()
{
    if (listWidget->count() == 0 || m_pCurStrategy == nullptr) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNothingToSave);
        return;
    }
    const int interval = m_pSwitchVideoTime->value();
    if (interval <= 0) {
        refuseInterval(kTextZeroInterval);
        return;
    }
    if (interval < 5) {
        refuseInterval(kTextShortInterval);
        return;
    }
    localrecordscheduleModelMng* manager = Model_ServiceLocator::getLocalRecSchMng();
    {
        // The record engine reads strategies on its worker under this mutex.
        QMutexLocker lock(&manager->m_mutex);
        // Both buffers must hold at least kPlanSize bytes. The lock covers just these four
        // assignments and is released before the tree and the storage are involved, so the worker
        // is not held up by them.
        std::memcpy(m_pCurStrategy->plan(), Schedulesframe->getData(), VNLocalRecordStrategy::kPlanSize);
        m_pCurStrategy->LocalRecordStreamType = m_ComStream->currentIndex();
        m_pCurStrategy->RecordType = radioNormal->isChecked() ? 0 : 1;
        m_pCurStrategy->switchFileTime = interval;
    }
    QList<quint64> ids;
    QMap<quint64, vnChannelData*> channels;
    Model_ServiceLocator::getGroupModel()->SaveCurRecordStategy(ids, channels);
    // The strategy is stored before its channels. When that fails, the channel lists are not
    // passed on and no wait begins.
    if (!manager->SaveLocalRecordConfig(m_pCurStrategy)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNotSaved);
        return;
    }
    LocalRecOperatModel::getLocalReModel()->saveLocalRecordSche(ids, channels);
    const QPoint centre = getCenterPos();
    // This returns only after the dialog has closed, because exec() runs an event loop of its own.
    // Code added below would run after the wait, not during it.
    startWaitForDialg(centre.x(), centre.y());
}

void localrecordscheduleWidget::RecordNormal()
{
    if (m_pCurStrategy != nullptr) {
        m_pCurStrategy->RecordType = 0;
    }
    Schedulesframe->SetRecordType(0);
}

void localrecordscheduleWidget::RecordAlarm()
{
    if (m_pCurStrategy != nullptr) {
        m_pCurStrategy->RecordType = 1;
    }
    Schedulesframe->SetRecordType(1);
}

void localrecordscheduleWidget::ClearSchedule()
{
    // Only the frame is emptied; the strategy keeps its plan until Save. Clicking the same row
    // does not bring the plan back, since its ID is still the loaded one, but going to another
    // strategy and back does.
    unsigned char empty[VNLocalRecordStrategy::kPlanSize] = {};
    Schedulesframe->setData(empty);
}

QPoint localrecordscheduleWidget::getCenterPos() const
{
    // In screen coordinates, as the dialog is a window of its own. A widget at (100, 50) with size
    // 1000 x 628 gives (600, 364).
    return mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2);
}

void localrecordscheduleWidget::startWaitForDialg(int x, int y)
{
    // One dialog at a time: a second start while one is held is ignored.
    if (m_pWaitingDlg != nullptr) {
        return;
    }
    m_pWaitingDlg = new WaitingDialog(this);
    // x and y name the centre, so half the dialog's size is taken off: a 200 x 100 dialog centred
    // on (600, 364) goes to (500, 314).
    m_pWaitingDlg->move(x - m_pWaitingDlg->width() / 2, y - m_pWaitingDlg->height() / 2);
    m_pWaitingDlg->Start();
    m_pWaitingDlg->activateWindow();
    // Blocks until the dialog ends. stopWaitForDialg may delete the dialog and clear the member
    // meanwhile, so nothing here may use m_pWaitingDlg after this call.
    m_pWaitingDlg->exec();
}

void localrecordscheduleWidget::stopWaitForDialg()
{
    if (m_pWaitingDlg == nullptr) {
        return;
    }
    WaitingDialog* dialog = m_pWaitingDlg;
    // Cleared before Stop(), so a call that comes in while the dialog is closing finds null and
    // returns, and the dialog is deleted once.
    m_pWaitingDlg = nullptr;
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}

void localrecordscheduleWidget::StopWaiting(int type, bool ok)
{
    // Notifications of other types are not the end of a save and must leave the dialog open.
    if (type != kScheduleRowsSaved) {
        return;
    }
    *Msg() << (ok ? ToastKind::Success : ToastKind::Failure) << LoadStringFromID(ok ? kTextSaved : kTextNotSaved);
    stopWaitForDialg();
}

void localrecordscheduleWidget::onUserChanged()
{
    m_pProxyModel->update();
    Model_ServiceLocator::getGroupModel()->AddOrDelChnForPermission();
    m_plocalrecordTreeView->viewport()->update();
}

void localrecordscheduleWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = m_pTableInfoShow->model() != nullptr ? m_pTableInfoShow->model()->columnCount() : 0;
    // Covers a table without a model and keeps the division below from dividing by zero.
    if (columns == 0) {
        return;
    }
    const int w = m_pTableInfoShow->width();
    m_pTableInfoShow->setColumnWidth(0, 40);
    for (int c = 1; c < columns; ++c) {
        // The divisor counts column 0 too. For a table 630 wide with 6 columns, column 0 gets 40
        // and the other five (630 - 30) / 6 = 100 each, 540 in all, which leaves 90 free on the
        // right.
        m_pTableInfoShow->setColumnWidth(c, (w - 30) / columns);
    }
}
