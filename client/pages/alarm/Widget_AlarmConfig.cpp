/*
 * Edits the alarm reactions of one channel at a time: a click in the tree loads the channel's
 * stored rows into switches and check boxes, and saving takes them back into the rows and starts
 * the write. The rows are shared through vnChannelAlarm; this page holds only the current channel
 * and marks changed rows as modified. Copying writes the current channel's rows over those of the
 * ticked channels. Both paths end in writeRows, which keeps a waiting dialog open until the store
 * reports its end, after which the current channel is loaded again.
 */
#include "Widget_AlarmConfig.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include <array>
#include <memory>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PageBackground.h"
#include "ResFun.h"
#include "TreeFilterMode.h"
#include "VNChannelAlarmConfig.h"
#include "VNCopyAlarmConfig.h"
#include "VNDevParamWrap.h"
#include "VNSwitchControl.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "ui_Widget_AlarmConfig.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr int kChannelNode = 3;
constexpr int kCheckedState = Qt::Checked;
// Indexed by tab position in InitText, so the form may not have more tabs than there are entries
// here.
constexpr int kTabTexts[] = {758, 759, 803, 760, 110};
// In the order of Switches: capture, record, popup, sound.
constexpr int kTriggerTexts[] = {505, 506, 507, 508};
// In the order of m_checkBoxes, which is also the bit order in IntelligentBit. The three must be
// changed together.
constexpr int kSubKindTexts[] = {186, 120, 250, 179, 83, 688};
constexpr int kAllText = 14;

// Capture, record, popup, sound; a kind without a trigger has no switch there.
using Switches = std::array<VNSwitchControl*, 4>;

// One runner for all pages. While it is empty, the copy dialog is run in the normal modal way.
Widget_AlarmConfig::CopyDialogRunner& copyRunner()
{
    static Widget_AlarmConfig::CopyDialogRunner runner;
    return runner;
}

// Gives the four flags in the order of Switches, so that loading, saving and copying can go by
// index; setTriggers must keep the same order.
std::array<bool, 4> triggers(const VNChannelAlarmConfig& row)
{
    return {row.TriggerCapture, row.TriggerRecord, row.TriggerPopup, row.TriggerSound};
}

void setTriggers(VNChannelAlarmConfig& row, const std::array<bool, 4>& t)
{
    row.TriggerCapture = t[0];
    row.TriggerRecord = t[1];
    row.TriggerPopup = t[2];
    row.TriggerSound = t[3];
}

void showRow(const Switches& switches, const VNChannelAlarmConfig& row)
{
    const std::array<bool, 4> t = triggers(row);
    for (size_t i = 0; i < switches.size(); ++i) {
        if (switches[i] != nullptr) switches[i]->setChecked(t[i]);
    }
}

// Takes the switches' states into the row and flags it when any differs.
void applyRow(const Switches& switches, VNChannelAlarmConfig& row)
{
    std::array<bool, 4> t = triggers(row);
    for (size_t i = 0; i < switches.size(); ++i) {
        // A trigger without a switch keeps its stored value, so saving the video loss tab changes
        // only its sound flag.
        if (switches[i] == nullptr) continue;
        // The flag is only ever set here, so a change still waiting to be written is not lost when
        // this save finds no difference.
        if (t[i] != switches[i]->isChecked()) row.modified = 1;
        t[i] = switches[i]->isChecked();
    }
    setTriggers(row, t);
}

VNDevParamWrap* paramWrapOf(const vnChannelData* ch)
{
    // A missing channel, device or parameter wrapper gives null, which both support tests below
    // read as not supported.
    DeviceIteminfo* dev = ch != nullptr ? ch->getDevice() : nullptr;
    return dev != nullptr ? dev->m_paramWrap : nullptr;
}

bool supportsIo(const vnChannelData* ch)
{
    VNDevParamWrap* wrap = paramWrapOf(ch);
    return wrap != nullptr && wrap->isChSupportIOAlarm(int(ch->m_nChannelNo));
}

bool supportsPir(const vnChannelData* ch)
{
    VNDevParamWrap* wrap = paramWrapOf(ch);
    return wrap != nullptr && wrap->isSupportPir();
}

// The five kinds of the page's tabs, in tab order, with their switches.
struct KindSwitches {
    ALARM_TYPE type;
    Switches switches;
};

// Pairs each kind with its switches in one place, so that loading, saving and clearing run over
// the same table. A null entry means the kind has no such trigger, and loops over all kinds must
// test for it.
std::array<KindSwitches, 5> kindSwitches(Ui_Widget_AlarmConfig* ui)
{
    return {{
        {ALARM_MOTION, {ui->CaptureSwitch_Motion, ui->RecordSwitch_Motion, ui->PopupSwitch_Motion, ui->SoundSwitch_Motion}},
        {ALARM_IO, {ui->CaptureSwitch_IO, ui->RecordSwitch_IO, ui->PopupSwitch_IO, ui->SoundSwitch_IO}},
        {ALARM_VIDEO_LOSS, {nullptr, nullptr, nullptr, ui->SoundSwitch_VideoLoss}},
        {ALARM_PIR, {ui->CaptureSwitch_PIR, ui->RecordSwitch_PIR, ui->PopupSwitch_PIR, ui->SoundSwitch_PIR}},
        {ALARM_INTELLIGENT,
         {ui->CaptureSwitch_INTMANAGE, ui->RecordSwitch_INTMANAGE, ui->PopupSwitch_INTMANAGE, ui->SoundSwitch_INTMANAGE}},
    }};
}

}  // namespace

void Widget_AlarmConfig::setCopyDialogRunner(CopyDialogRunner runner)
{
    copyRunner() = std::move(runner);
}

Widget_AlarmConfig::Widget_AlarmConfig(QWidget* parent) : QFrame(parent), m_pUi(new Ui_Widget_AlarmConfig)
{
    m_pUi->setupUi(this);
    // Init comes first because it fills m_checkBoxes, which the other two use. Connecting last
    // keeps the initial settings from reaching the handlers.
    Init();
    InitText();
    CreateConnect();
}

Widget_AlarmConfig::~Widget_AlarmConfig()
{
    // A waiting dialog still open is closed before the page's own parts go.
    stopWaitForDialg();
    delete m_pUi;
}

QTreeView* Widget_AlarmConfig::treeView() const
{
    return m_pUi->m_pConfigTreeView;
}

void Widget_AlarmConfig::Init()
{
    PageBackground::apply(this);

    QTreeView* tree = m_pUi->m_pConfigTreeView;
    tree->setObjectName(QStringLiteral("m_pTreeView"));
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setIconSize(QSize(25, 25));
    m_pProxyModel = new vnTreeModelProxy(true, this);
    m_pProxyModel->setRexType(TreeFilterMode::kChannelNameMatch);
    m_pProxyModel->setSourceModel(Model_ServiceLocator::getGroupModel());
    m_pProxyModel->setDynamicSortFilter(true);
    m_pProxyModel->update();
    tree->setModel(m_pProxyModel);
    tree->header()->hide();
    // Long names are shortened in the middle within the tree's width; the tool tip holds them.
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setTextElideMode(Qt::ElideMiddle);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Three states are needed so that the box can show that only some of the kinds are ticked.
    m_pUi->checkBox_ALL->setTristate(true);
    m_pUi->checkBox_ALL->setCheckState(Qt::Unchecked);
    m_checkBoxes = {m_pUi->checkBox_PID, m_pUi->checkBox_LCD, m_pUi->checkBox_SOD,
                    m_pUi->checkBox_PD,  m_pUi->checkBox_FD,  m_pUi->checkBox_CC};
    for (QCheckBox* box : m_checkBoxes) box->setChecked(false);
    m_pUi->checkBox_ALL->setObjectName(QStringLiteral("HeadercheckBox"));
    for (QCheckBox* box : m_checkBoxes) box->setObjectName(QStringLiteral("HeadercheckBox"));

    const QString off = ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true);
    const QString on = ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true);
    for (const KindSwitches& kind : kindSwitches(m_pUi)) {
        for (VNSwitchControl* sw : kind.switches) {
            if (sw != nullptr) sw->setImage(off, on);
        }
    }
    // Nothing can be edited or saved until a channel has been loaded.
    setEditable(false);
}

void Widget_AlarmConfig::InitText()
{
    for (int i = 0; i < m_pUi->tabAlarmWidget->count(); ++i) {
        m_pUi->tabAlarmWidget->setTabText(i, LoadStringFromID(kTabTexts[i]));
    }
    const QList<QLabel*> triggerLabels[] = {
        {m_pUi->Capturelabel_Motion, m_pUi->Capturelabel_IO, m_pUi->Capturelabel_PIR, m_pUi->Capturelabel_INTMANAGE},
        {m_pUi->Recordlabel_Motion, m_pUi->Recordlabel_IO, m_pUi->Recordlabel_PIR, m_pUi->Recordlabel_INTMANAGE},
        {m_pUi->Popuplabel_Motion, m_pUi->Popuplabel_IO, m_pUi->Popuplabel_PIR, m_pUi->Popuplabel_INTMANAGE},
        {m_pUi->Soundlabel_Motion, m_pUi->Soundlabel_IO, m_pUi->Soundlabel_PIR, m_pUi->Soundlabel_INTMANAGE,
         m_pUi->Soundlabel_3},
    };
    for (int t = 0; t < 4; ++t) {
        for (QLabel* label : triggerLabels[t]) label->setText(LoadStringFromID(kTriggerTexts[t]));
    }
    // Each switch is named for assistive technology by the trigger written beside it.
    for (const KindSwitches& kind : kindSwitches(m_pUi)) {
        for (int t = 0; t < 4; ++t) {
            if (kind.switches[t] != nullptr) kind.switches[t]->setAccessibleName(LoadStringFromID(kTriggerTexts[t]));
        }
    }
    const QList<QLabel*> subKindLabels = {m_pUi->label_PID, m_pUi->label_LCD, m_pUi->label_SOD,
                                          m_pUi->label_PD,  m_pUi->label_FD,  m_pUi->label_CC};
    for (int i = 0; i < subKindLabels.size(); ++i) subKindLabels[i]->setText(LoadStringFromID(kSubKindTexts[i]));
    m_pUi->label_All->setText(LoadStringFromID(kAllText));
    // Each check box is named by the kind written beside it.
    for (int i = 0; i < m_checkBoxes.size(); ++i) m_checkBoxes[i]->setToolTip(LoadStringFromID(kSubKindTexts[i]));
    m_pUi->checkBox_ALL->setToolTip(LoadStringFromID(kAllText));
    m_pUi->m_CopyConfig->setText(LoadStringFromID(kCopyText));
    m_pUi->m_SaveConfig->setText(LoadStringFromID(kSaveText));
    m_pUi->m_CopyConfig->setObjectName(QStringLiteral("tablebtn"));
    m_pUi->m_SaveConfig->setObjectName(QStringLiteral("tablebtn"));
}

void Widget_AlarmConfig::CreateConnect()
{
    connect(m_pUi->m_pConfigTreeView, &QTreeView::clicked, this, &Widget_AlarmConfig::clickTreeItemRes);
    connect(m_pUi->m_SaveConfig, &QPushButton::clicked, this, &Widget_AlarmConfig::SaveAlarmConfig);
    // Slots run in the order they were connected, so the waiting dialog is gone before the next
    // connection reloads the current channel.
    connect(&m_channelAlarm, &vnChannelAlarm::StopWaitreq, this, &Widget_AlarmConfig::stopWaitForDialg);
    // A refused save puts the rows back to what is stored; the switches show them again.
    connect(&m_channelAlarm, &vnChannelAlarm::StopWaitreq, this,
            [this] { clickTreeItemRes(m_pUi->m_pConfigTreeView->currentIndex()); });
    connect(m_pUi->m_CopyConfig, &QPushButton::clicked, this, &Widget_AlarmConfig::CopyChannelConfig);
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        connect(tree, &vnTreeModel::UpdataConfig, this,
                [this] { clickTreeItemRes(m_pUi->m_pConfigTreeView->currentIndex()); });
    }
    // The clicked signal comes from the user and not from setChecked or setCheckState, so loading
    // a channel or ticking all boxes does not call these handlers back.
    connect(m_pUi->checkBox_ALL, &QCheckBox::clicked, this, &Widget_AlarmConfig::SelectAll);
    for (QCheckBox* box : m_checkBoxes) connect(box, &QCheckBox::clicked, this, &Widget_AlarmConfig::checkedSingle);
}

void Widget_AlarmConfig::setEditable(bool enabled)
{
    m_pUi->tabAlarmWidget->setEnabled(enabled);
    m_pUi->m_CopyConfig->setEnabled(enabled);
    m_pUi->m_SaveConfig->setEnabled(enabled);
}

// Clears only what is displayed. The stored rows change on a save, not here.
void Widget_AlarmConfig::InitSwitchStatus()
{
    for (const KindSwitches& kind : kindSwitches(m_pUi)) {
        for (VNSwitchControl* sw : kind.switches) {
            if (sw != nullptr) sw->setChecked(false);
        }
    }
    m_pUi->checkBox_ALL->setCheckState(Qt::Unchecked);
    checkAll(false);
}

void Widget_AlarmConfig::clickTreeItemRes(const QModelIndex& index)
{
    if (!index.isValid()) {
        // Nothing is current any more (the devices behind it were deleted): nothing may be
        // edited, copied or saved until a channel is clicked.
        m_pCurChannel = nullptr;
        InitSwitchStatus();
        setEditable(false);
        return;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QModelIndex source = m_pProxyModel->mapToSource(index);
    vnItemData* node = tree != nullptr ? tree->objectPointFromIndex(source) : nullptr;
    // The node type is tested before the cast below, which checks nothing itself. Groups and
    // devices therefore leave the page cleared and disabled.
    if (node == nullptr || tree->objectTypeFromIndex(source) != kChannelNode) {
        setEditable(false);
        m_pCurChannel = nullptr;
        InitSwitchStatus();
        return;
    }
    auto* ch = static_cast<vnChannelData*>(node);
    m_pCurChannel = ch;
    const bool io = supportsIo(ch);
    const bool pir = supportsPir(ch);
    for (const KindSwitches& kind : kindSwitches(m_pUi)) {
        if (kind.type != ALARM_IO && kind.type != ALARM_PIR) continue;
        // The IO and PIR kinds have all four switches, so no null test is needed after the filter
        // above.
        for (VNSwitchControl* sw : kind.switches) sw->setEnabled(kind.type == ALARM_IO ? io : pir);
    }

    const quint64 id = ch->m_nID;
    if (vnChannelAlarm::findRow(id, ALARM_MOTION) == nullptr) return;
    for (const KindSwitches& kind : kindSwitches(m_pUi)) {
        if (const VNChannelAlarmConfig* row = vnChannelAlarm::findRow(id, kind.type)) showRow(kind.switches, *row);
    }
    if (const VNChannelAlarmConfig* row = vnChannelAlarm::findRow(id, ALARM_INTELLIGENT)) {
        // Bit i belongs to box i. A stored value of 5, binary 101, ticks the boxes at 0 and 2, PID
        // and SOD.
        for (int i = 0; i < m_checkBoxes.size(); ++i) m_checkBoxes[i]->setChecked((row->IntelligentBit >> i) & 1);
        // setChecked does not emit clicked, so the box for all kinds has to be updated by hand.
        checkedSingle();
    }
    setEditable(true);
}

// Derives the box for all kinds from the single ones: none ticked gives unchecked, all six
// checked, and one to five partially checked.
void Widget_AlarmConfig::checkedSingle()
{
    int checked = 0;
    for (QCheckBox* box : m_checkBoxes) checked += box->isChecked() ? 1 : 0;
    const QSignalBlocker block(m_pUi->checkBox_ALL);
    if (checked == 0) {
        m_pUi->checkBox_ALL->setCheckState(Qt::Unchecked);
    } else if (checked == m_checkBoxes.size()) {
        m_pUi->checkBox_ALL->setCheckState(Qt::Checked);
    } else {
        m_pUi->checkBox_ALL->setCheckState(Qt::PartiallyChecked);
    }
}

void Widget_AlarmConfig::SelectAll()
{
    // Qt has already moved the box on when this runs, in the cycle unchecked, partial, checked. A
    // click on an empty box thus arrives as partial and is turned into checked, and one on a
    // checked box arrives as unchecked. The partial state is left to checkedSingle.
    switch (m_pUi->checkBox_ALL->checkState()) {
    case Qt::PartiallyChecked: {
        const QSignalBlocker block(m_pUi->checkBox_ALL);
        m_pUi->checkBox_ALL->setCheckState(Qt::Checked);
        checkAll(true);
        break;
    }
    case Qt::Checked:
        checkAll(true);
        break;
    case Qt::Unchecked:
        checkAll(false);
        break;
    }
}

void Widget_AlarmConfig::checkAll(bool checked)
{
    for (QCheckBox* box : m_checkBoxes) box->setChecked(checked);
}

// Moves the page's state into the rows in memory and returns false when there is no channel or no
// motion row for it. True means the state was taken over, even if nothing differed; writing is
// left to writeRows.
bool Widget_AlarmConfig::SaveCurConfig()
{
    if (m_pCurChannel == nullptr) return false;
    const quint64 id = m_pCurChannel->m_nID;
    if (vnChannelAlarm::findRow(id, ALARM_MOTION) == nullptr) return false;
    for (const KindSwitches& kind : kindSwitches(m_pUi)) {
        if (VNChannelAlarmConfig* row = vnChannelAlarm::findRow(id, kind.type)) applyRow(kind.switches, *row);
    }
    if (VNChannelAlarmConfig* row = vnChannelAlarm::findRow(id, ALARM_INTELLIGENT)) {
        // Bits beyond the six boxes mean nothing to the page and are kept as stored.
        int bits = row->IntelligentBit;
        if (m_pUi->checkBox_ALL->checkState() == Qt::Checked) {
            bits |= kAllIntelligentBits;
        } else {
            for (int i = 0; i < m_checkBoxes.size(); ++i) {
                if (m_checkBoxes[i]->isChecked()) {
                    bits |= 1 << i;
                } else {
                    // Changes one bit and leaves the rest. With 65 stored, bits 0 and 6, and only
                    // the LCD box ticked, bit 0 is cleared and bit 1 set, giving 66; bit 6
                    // survives.
                    bits &= ~(1 << i);
                }
            }
        }
        // Compared before the assignment, so an unchanged value does not mark the row.
        if (bits != row->IntelligentBit) row->modified = 1;
        row->IntelligentBit = bits;
    }
    return true;
}

void Widget_AlarmConfig::SaveAlarmConfig()
{
    if (!SaveCurConfig()) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kNotSavedToast);
        return;
    }
    writeRows(true);
}

// Starts the write and then blocks in the waiting dialog. StopWaitreq closes only a dialog that is
// already open, so the store's end has to arrive while the dialog's loop runs. Code after a call
// to this runs once the wait is over.
void Widget_AlarmConfig::writeRows(bool complete)
{
    m_channelAlarm.saveAlarmConfig(complete);
    const QPoint centre = getCenterPos();
    startWaitForDialg(centre.x(), centre.y());
}

QPoint Widget_AlarmConfig::getCenterPos() const
{
    const QPoint origin = mapToGlobal(pos());
    return QPoint(origin.x() + width() / 2, origin.y() + height() / 2);
}

void Widget_AlarmConfig::startWaitForDialg(int x, int y)
{
    // One dialog at a time; a second request while it is open is dropped.
    if (m_pWaitingDlg != nullptr) return;
    m_pWaitingDlg = new WaitingDialog(this, WaitingDialog::kModeNoCancel);
    // Moves the dialog by half its size so that its middle lies on the given point: x 500 and a
    // width of 200 put its left edge at 400.
    m_pWaitingDlg->move(x - m_pWaitingDlg->width() / 2, y - m_pWaitingDlg->height() / 2);
    m_pWaitingDlg->Start();
    m_pWaitingDlg->activateWindow();
    // The store's end destroys the dialog inside its own loop, which ends the loop.
    m_pWaitingDlg->exec();
}

void Widget_AlarmConfig::stopWaitForDialg()
{
    if (m_pWaitingDlg == nullptr) return;
    WaitingDialog* dialog = m_pWaitingDlg;
    // The member is cleared before anything else, so a further call during Stop or the deletion
    // returns at once and the dialog is not deleted twice.
    m_pWaitingDlg = nullptr;
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}

// Runs the copy dialog, then writes the current channel's stored rows over those of each ticked
// channel. It starts from the rows, so switch changes that were not saved are not copied.
void Widget_AlarmConfig::CopyChannelConfig()
{
    if (m_pCurChannel == nullptr) return;
    // The id is kept because the modal dialog runs an event loop, in which a tree update may
    // change or clear m_pCurChannel.
    const quint64 sourceId = m_pCurChannel->m_nID;
    std::unique_ptr<Dialog_Base> frame(
        new Dialog_Base(new VNCopyAlarmConfig, LoadStringFromID(kCopyTitleText), window(), true, 0));
    int result = 0;
    if (copyRunner()) {
        result = copyRunner()(frame.get());
    } else {
        frame->activateWindow();
        frame->raise();
        result = frame->exec();
    }
    if (result != kResultFinished) return;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) return;

    // Copies of the source rows: the current channel may itself be a target.
    std::array<std::unique_ptr<VNChannelAlarmConfig>, 5> sources;
    const ALARM_TYPE kinds[] = {ALARM_INTELLIGENT, ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_PIR};
    for (size_t k = 0; k < sources.size(); ++k) {
        // A kind for which the source has no row stays null and is passed over for all targets.
        if (const VNChannelAlarmConfig* row = vnChannelAlarm::findRow(sourceId, kinds[k])) {
            sources[k] = std::make_unique<VNChannelAlarmConfig>(row->ChannelID, row->AlarmType);
            setTriggers(*sources[k], triggers(*row));
            sources[k]->IntelligentBit = row->IntelligentBit;
        }
    }
    bool anyChecked = false;
    bool complete = true;
    bool anyChanged = false;
    for (vnChannelData* target : tree->getmChannel()) {
        if (target == nullptr || target->m_nAlarmConfigCheck != kCheckedState) continue;
        anyChecked = true;
        const bool io = supportsIo(target);
        const bool pir = supportsPir(target);
        for (size_t k = 0; k < sources.size(); ++k) {
            const VNChannelAlarmConfig* source = sources[k].get();
            if (source == nullptr) continue;
            // A kind the target does not support is left out and does not make the copy
            // incomplete.
            if ((kinds[k] == ALARM_IO && !io) || (kinds[k] == ALARM_PIR && !pir)) continue;
            VNChannelAlarmConfig* row = vnChannelAlarm::findRow(target->m_nID, kinds[k]);
            if (row == nullptr) {
                // A supported kind without a row does. If one of three targets lacks its PIR row,
                // the remaining rows are still copied and writeRows is told that the set is not
                // complete.
                complete = false;
                continue;
            }
            if (kinds[k] == ALARM_VIDEO_LOSS) {
                // Sound is the only trigger the page offers for video loss, so the target's other
                // three flags are kept.
                row->TriggerSound = source->TriggerSound;
            } else {
                setTriggers(*row, triggers(*source));
            }
            if (kinds[k] == ALARM_INTELLIGENT) row->IntelligentBit = source->IntelligentBit;
            // Set even when the values were equal, so each copied row is part of the write.
            row->modified = 1;
            anyChanged = true;
        }
    }
    // The ticks lie in the shared tree model and would still be there when the dialog is next
    // opened. They are cleared only after the loop above has read them.
    tree->ClearInitTree();
    // The copy dialog is destroyed before writeRows opens the waiting dialog; otherwise it would
    // live on until the wait ends.
    frame.reset();
    // OK without a ticked channel ends silently, while ticked channels that received no row lead
    // to the failure toast below.
    if (!anyChecked) return;
    if (anyChanged) {
        // A target lacking a row still gets the rows it has written, so that a restart keeps
        // what the operator saw copied; the missing rows are reported as not saved.
        writeRows(complete);
    } else if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << LoadStringFromID(kNotSavedToast);
    }
}
