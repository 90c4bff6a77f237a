/*
 * Builds the form for adding or editing one user account and writes the result through the users
 * model and the rights table. The constructor lays out the widgets, fills them from the user and
 * then connects the signals. The channel tree shows one kind of right at a time:
 * SetChannelRights() puts that kind's flags from m_mapRights into the tree model, and
 * CheckChannelRights() reads the boxes back before the kind changes or the account is saved. OK
 * runs checkInput(), which fills the user object once its tests have passed, then stores the user
 * first and the channel rights second.
 */
#include "Widget_Account_Add.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QVBoxLayout>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "TreeFilterMode.h"
#include "VNChannelRightDelega.h"
#include "VNChannelRightTable.h"
#include "VNLog.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "VNXPComboBox.h"
#include "VnTreeView.h"
#include "Widget_CipherStrength.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnLineEdit.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr int kFieldWidth = 180;
constexpr int kFieldHeight = 30;
constexpr int kMaxNameChars = 32;
constexpr int kEditorButtonWidth = 100;

// Interface texts.
constexpr int kRoleTextId = 908;
constexpr int kNameTextId = 909;
constexpr int kCurPwdTextId = 910;
constexpr int kNewPwdTextId = 911;
constexpr int kPasswordTextId = 177;
constexpr int kConfirmTextId = 912;
constexpr int kBaseRightsTextId = 913;
constexpr int kSelectAllTextId = 795;
constexpr int kChannelRightsTextId = 920;
constexpr int kChannelsTextId = 921;
constexpr int kDefaultTextId = 922;
constexpr int kOkTextId = 754;
constexpr int kOrdinaryRoleTextId = 923;
constexpr int kSuperRoleTextId = 924;

// Messages of the input check and of a failed write.
constexpr int kPasswordsDifferTextId = 934;
constexpr int kPasswordShortTextId = 1323;
constexpr int kPasswordLongTextId = 1420;
constexpr int kNameExistsTextId = 931;
constexpr int kNameEmptyTextId = 932;
constexpr int kCurPwdWrongTextId = 933;
constexpr int kWriteFailedTextId = 229;

// The kind list's texts, in RightKind order.
constexpr int kRightTextIds[Widget_Account_Add::kRightKindCount] = {925, 926, 30, 207, 927, 928, 1126, 930};

constexpr int kAccountRightsRole = vnItemData::kRoleRightsCheck;

// The helpers from here to button() create a widget as a child of form, which then owns it. The
// object name must be Latin-1, since it goes through QLatin1String.
QCheckBox* box(QWidget* form, const char* name, const QString& text)
{
    auto* chk = new QCheckBox(text, form);
    chk->setObjectName(QLatin1String(name));
    return chk;
}

QLabel* label(QWidget* form, const char* name, int textId)
{
    auto* lab = new QLabel(LoadStringFromID(textId), form);
    lab->setObjectName(QLatin1String(name));
    return lab;
}

// Edit can be a widget type whose constructor takes just the parent; setupUi() uses this for the
// line edits and the role combo box alike.
template <class Edit>
Edit* field(QWidget* form, const char* name)
{
    auto* edit = new Edit(form);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(kFieldWidth, kFieldHeight);
    return edit;
}

QPushButton* button(QWidget* form, const char* name, int textId)
{
    auto* btn = new QPushButton(LoadStringFromID(textId), form);
    btn->setObjectName(QLatin1String(name));
    btn->setMinimumWidth(kEditorButtonWidth);
    return btn;
}

void editorToast(int textId)
{
    // Without a message helper nothing is shown, but the callers stop all the same.
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << LoadStringFromID(textId);
    }
}

// The model is not the editor's own, and nothing here clears the check states the editor leaves in
// it. It may be null, so test before calling into it.
vnTreeModel* treeModel()
{
    return Model_ServiceLocator::getGroupModel();
}

}  // namespace

// Maps a row of the kind list to its flag. The result is a reference, so the same mapping serves
// SetChannelRights() for reading and CheckChannelRights() for writing. A kind without a case of
// its own, an out-of-range one included, lands on live view, so a new kind needs a case here as
// well as a text in kRightTextIds.
bool& Widget_Account_Add::rightOf(VNChannelRight& right, int kind)
{
    switch (kind) {
    case kPTZControl:
        return right.m_bPTZControl;
    case kCapture:
        return right.m_bCapture;
    case kRecord:
        return right.m_bRecord;
    case kPlayback:
        return right.m_bPlayback;
    case kDownloadRecord:
        return right.m_bDownloadRecord;
    case kRemoteRecord:
        return right.m_bRemoteRecord;
    case kLocalPlayBack:
        return right.m_bLocalPlayBack;
    default:
        return right.m_bLiveView;
    }
}

Widget_Account_Add::Widget_Account_Add(bool add, VNUser* user, int row, QWidget* parent)
    : Widget_DialogBase(parent), m_bAdd(add), m_nRow(row)
{
    setupUi();
    // Without a given user the editor owns a fresh one until the users model has accepted it; a
    // given user is never deleted here.
    if (user == nullptr) {
        m_pNewUser = std::make_unique<VNUser>();
        user = m_pNewUser.get();
    }
    m_pUser = user;
    Init();
    // Connected after Init() on purpose. Init() selects a row of the kind list, and with the slot
    // already connected that would run CheckChannelRights() and take the tree's leftover boxes for
    // this user's rights before the stored ones are loaded.
    CreatConnection();
    // Letters and digits only. An empty field still counts as unfinished input rather than a wrong
    // one, so checkInput() tests for it separately.
    m_pEdtUserName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_pEdtUserName));
}

Widget_Account_Add::~Widget_Account_Add()
{
    // The view lets go of the proxy before the proxy goes.
    m_pTreeGroup->setModel(nullptr);
    // The map holds plain pointers that the editor owns, whether they came from the table or were
    // created here.
    qDeleteAll(m_mapRights);
}

int Widget_Account_Add::escapeResult() const
{
    // OK ends with 0; Escape must never read as a saved edit.
    return kResultCancelled;
}

void Widget_Account_Add::setupUi()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(560, 620);
    setMinimumWidth(560);

    m_pLabRole = label(this, "m_pLabRole", kRoleTextId);
    m_pComRole = field<VNXPComboBox>(this, "m_pComRole");
    m_pComRole->setFrame(false);
    m_pLabUsername = label(this, "m_pLabUsername", kNameTextId);
    m_pEdtUserName = field<QLineEdit>(this, "m_pEdtUserName");
    m_pEdtUserName->setMaxLength(kMaxNameChars);
    m_pLabCurPwd = label(this, "m_pLabCurPwd", kCurPwdTextId);
    m_pEdtCurPwd = field<QLineEdit>(this, "m_pEdtCurPwd");
    m_pEdtCurPwd->setEchoMode(QLineEdit::Password);
    m_pLabNewPwd = label(this, "m_pLabNewPwd", kNewPwdTextId);
    m_pEdtNewPwd = field<vnLineEdit>(this, "m_pEdtNewPwd");
    m_pEdtNewPwd->setEchoMode(QLineEdit::Password);
    m_pWidgetCipherStrength = new Widget_CipherStrength(this);
    m_pWidgetCipherStrength->setObjectName(QStringLiteral("m_pWidgetCipherStrength"));
    m_pLabConfirm = label(this, "m_pLabConfirm", kConfirmTextId);
    m_pEdtConfirm = field<vnLineEdit>(this, "m_pEdtConfirm");
    m_pEdtConfirm->setMaxLength(kMaxNameChars);
    m_pEdtConfirm->setEchoMode(QLineEdit::Password);
    m_pLabTips = new QLabel(this);
    m_pLabTips->setObjectName(QStringLiteral("m_pLabTips"));

    auto* grid = new QGridLayout();
    grid->addWidget(m_pLabRole, 0, 0);
    grid->addWidget(m_pComRole, 0, 1);
    grid->addWidget(m_pLabUsername, 1, 0);
    grid->addWidget(m_pEdtUserName, 1, 1);
    grid->addWidget(m_pLabCurPwd, 2, 0);
    grid->addWidget(m_pEdtCurPwd, 2, 1);
    grid->addWidget(m_pLabNewPwd, 3, 0);
    grid->addWidget(m_pEdtNewPwd, 3, 1);
    grid->addWidget(m_pWidgetCipherStrength, 4, 1);
    grid->addWidget(m_pLabConfirm, 5, 0);
    grid->addWidget(m_pEdtConfirm, 5, 1);
    grid->addWidget(m_pLabTips, 6, 0, 1, 2);
    auto* gridRow = new QHBoxLayout();
    gridRow->addStretch();
    gridRow->addLayout(grid);
    gridRow->addStretch();

    m_pLabBaseRights = label(this, "m_pLabBaseRights", kBaseRightsTextId);
    m_pChkAll = box(this, "m_pChkAll", LoadStringFromID(kSelectAllTextId));
    auto* allRow = new QHBoxLayout();
    allRow->addWidget(m_pChkAll);
    allRow->addStretch();
    m_pChkLogOP = box(this, "m_pChkLogOP", LoadStringFromID(915));
    m_pChkFaceOP = box(this, "m_pChkFaceOP", LoadStringFromID(1228));
    m_pChkAlarmConfig = box(this, "m_pChkAlarmConfig", LoadStringFromID(917));
    m_pChkEmapOP = box(this, "m_pChkEmapOP", LoadStringFromID(918));
    m_pChkDevice = box(this, "m_pChkDevice", LoadStringFromID(1378));
    m_pChkVehicleOP = box(this, "m_pChkVehicleOP", LoadStringFromID(1374));
    m_pChkRecordOP = box(this, "m_pChkRecordOP", LoadStringFromID(916));
    auto* rightsGrid = new QGridLayout();
    rightsGrid->addWidget(m_pChkLogOP, 0, 0);
    rightsGrid->addWidget(m_pChkFaceOP, 0, 2);
    rightsGrid->addWidget(m_pChkAlarmConfig, 0, 4);
    rightsGrid->addWidget(m_pChkEmapOP, 1, 0);
    rightsGrid->addWidget(m_pChkDevice, 1, 2);
    rightsGrid->addWidget(m_pChkVehicleOP, 1, 4);
    rightsGrid->addWidget(m_pChkRecordOP, 2, 0);

    m_pLabChannelRights = label(this, "m_pLabChannelRights", kChannelRightsTextId);
    m_pListRights = new QListWidget(this);
    m_pListRights->setObjectName(QStringLiteral("m_pListRights"));
    m_pLabChannel = label(this, "m_pLabChannel", kChannelsTextId);
    m_pTreeGroup = new VnTreeView(this);
    m_pTreeGroup->setObjectName(QStringLiteral("m_pTreeGroup"));
    m_pTreeGroup->header()->setDefaultSectionSize(20);
    auto* listColumn = new QVBoxLayout();
    listColumn->addWidget(m_pLabChannelRights);
    listColumn->addWidget(m_pListRights);
    auto* treeColumn = new QVBoxLayout();
    treeColumn->addWidget(m_pLabChannel);
    treeColumn->addWidget(m_pTreeGroup);
    auto* channelRow = new QHBoxLayout();
    channelRow->setSpacing(0);
    channelRow->addLayout(listColumn);
    channelRow->addLayout(treeColumn);

    m_pBtnDefault = button(this, "m_pBtnDefault", kDefaultTextId);
    m_pBtnOk = button(this, "m_pBtnOk", kOkTextId);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(9);
    buttonRow->addStretch();
    buttonRow->addWidget(m_pBtnDefault);
    buttonRow->addWidget(m_pBtnOk);

    auto* page = new QVBoxLayout(this);
    page->addLayout(gridRow);
    page->addStretch();
    page->addWidget(m_pLabBaseRights);
    page->addLayout(allRow);
    page->addLayout(rightsGrid);
    page->addLayout(channelRow);
    page->addLayout(buttonRow);
}

QList<QCheckBox*> Widget_Account_Add::baseRightBoxes() const
{
    return {m_pChkLogOP, m_pChkFaceOP, m_pChkAlarmConfig, m_pChkEmapOP, m_pChkDevice, m_pChkVehicleOP, m_pChkRecordOP};
}

void Widget_Account_Add::Init()
{
    // These names replace the ones given in setupUi(), so a lookup by the old names no longer
    // finds the three widgets, and the two buttons now share one name.
    m_pBtnDefault->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));
    m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
    m_pComRole->clear();
    // The role is shown, not chosen: the box stays disabled and gets a single entry that fits the
    // account.
    m_pComRole->setEnabled(false);

    vnTreeModel* tree = treeModel();
    if (m_bAdd) {
        m_pComRole->addItem(LoadStringFromID(kOrdinaryRoleTextId));
        m_pEdtCurPwd->hide();
        m_pLabCurPwd->hide();
        m_pLabNewPwd->setText(LoadStringFromID(kPasswordTextId));
        if (tree != nullptr) {
            // An earlier editor may have locked the tree for the user's own account, and the model
            // keeps that, so both modes set it anew.
            tree->SetItemDisable(false);
        }
        OnChkAllClicked(true);
    } else {
        fillEditMode();
    }

    // A row's position is the kind number passed to rightOf(), so these entries must not be
    // sorted, skipped or reordered.
    for (int id : kRightTextIds) {
        m_pListRights->addItem(LoadStringFromID(id));
    }
    m_pListRights->setCurrentRow(m_nCurRight);

    m_pTreeGroup->setFocusPolicy(Qt::NoFocus);
    m_pTreeGroup->setIconSize(QSize(16, 16));
    m_pTreeGroup->setChannelDragEnabled(false);
    m_pTreeProxy = std::make_unique<vnTreeModelProxy>(true);
    m_pTreeProxy->setRexType(TreeFilterMode::kChannelNameMatch);
    m_pTreeProxy->setSourceModel(tree);
    m_pTreeProxy->setDynamicSortFilter(true);
    m_pTreeGroup->setModel(m_pTreeProxy.get());
    m_pTreeGroup->setProxyModel(m_pTreeProxy.get());
    m_pTreeGroup->expandAll();

    m_pRightDelegate = new VNChannelRightDelega(this);
    m_pTreeGroup->setItemDelegate(m_pRightDelegate);
    // A toggle also changes nodes above and below the clicked one, so the whole viewport is
    // repainted instead of one cell.
    connect(m_pRightDelegate, &VNChannelRightDelega::UpdataRightTree, m_pTreeGroup->viewport(),
            qOverload<>(&QWidget::update));

    loadChannelRights();
    // Hidden, yet still in use: fillEditMode() sets it and checkInput() stores it, so the user's
    // flag survives an edit unless Select all or Default changes the box.
    m_pChkRecordOP->hide();
}

void Widget_Account_Add::loadChannelRights()
{
    // The next line replaces the whole map, so the pointers deleted here are not read again.
    qDeleteAll(m_mapRights);
    m_mapRights = VNChannelRightTable().getChannelRights(m_pUser);
    SetChannelRights();
}

void Widget_Account_Add::fillEditMode()
{
    const VNUser* current = Model_ServiceLocator::getCurUser();
    const QString currentName = current != nullptr ? current->m_strName : QString();
    const std::pair<bool, QCheckBox*> flags[] = {
        {m_pUser->m_bLogOP, m_pChkLogOP},       {m_pUser->m_bEmapOP, m_pChkEmapOP},
        {m_pUser->m_bDeviceOP, m_pChkDevice},   {m_pUser->m_bAlarmConfig, m_pChkAlarmConfig},
        {m_pUser->m_bFaceOP, m_pChkFaceOP},     {m_pUser->m_bVehicleOP, m_pChkVehicleOP},
        {m_pUser->m_bLocalRecScheOP, m_pChkRecordOP},
    };
    for (const auto& flag : flags) {
        if (!flag.first) {
            continue;
        }
        flag.second->setChecked(true);
        // setChecked() does not emit clicked, so the count is raised by hand: two set flags raise
        // it by two. The record box has to be left out here, because sender() is null in a direct
        // call and the test in OnChkRight() cannot recognise it.
        if (flag.second != m_pChkRecordOP) {
            OnChkRight(true);
        }
    }
    m_pEdtUserName->setText(m_pUser->m_strName);
    const bool ordinary = m_pUser->m_nType != VNUser::kTypeSuper;
    const bool otherUser = m_pUser->m_strName != currentName;
    // Another ordinary user's password is filled into both fields, so saving without touching them
    // keeps it. For the user's own account and for a super account they start empty and the
    // current password is asked for. With no current user, currentName is empty and a named
    // account counts as another's.
    if (ordinary && otherUser) {
        const QString plain = PasswordCipher::MDecrypt(m_pUser->m_strPassword);
        m_pEdtNewPwd->setText(plain);
        m_pEdtConfirm->setText(plain);
        // The strength display is not connected to the field yet, so it is told directly.
        m_pWidgetCipherStrength->onPasswordEditTextChange(plain);
    }
    if (ordinary) {
        m_pComRole->addItem(LoadStringFromID(kOrdinaryRoleTextId));
        if (otherUser) {
            m_pEdtCurPwd->hide();
            m_pLabCurPwd->hide();
        }
    } else {
        m_pComRole->addItem(LoadStringFromID(kSuperRoleTextId));
        m_pEdtUserName->setEnabled(false);
    }
    vnTreeModel* tree = treeModel();
    const bool self = current != nullptr && current->m_nID == m_pUser->m_nID;
    if (tree != nullptr) {
        tree->SetItemDisable(self);
    }
    // Users cannot change their own rights: the tree is locked above, and the boxes and the
    // Default button are locked here. Name and password are not affected by this block.
    if (self) {
        SetAllChkEnabled(false);
        m_pBtnDefault->setEnabled(false);
    }
}

void Widget_Account_Add::CreatConnection()
{
    // clicked comes from the user's clicks and not from setChecked(), so OnChkAllClicked() can set
    // the boxes in a loop without running OnChkRight() for each and counting twice.
    for (QCheckBox* chk : baseRightBoxes()) {
        connect(chk, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkRight);
    }
    connect(m_pChkAll, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkAllClicked);
    connect(m_pEdtNewPwd, &vnLineEdit::pwdChanged, m_pWidgetCipherStrength,
            &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnOk, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnOk);
    connect(m_pBtnDefault, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnDefault);
    connect(m_pComRole, qOverload<int>(&QComboBox::currentIndexChanged), this, &Widget_Account_Add::OnRoleComChanged);
    connect(m_pListRights, &QListWidget::currentItemChanged, this, &Widget_Account_Add::OnListItemChanged);
}

void Widget_Account_Add::OnChkAllClicked(bool bCheck)
{
    // Once OnChkRight() has set the partly checked state, Qt keeps the box tristate and a click
    // can land on that third state. Setting it again settles it on checked or unchecked, in step
    // with the count below.
    m_pChkAll->setChecked(bCheck);
    m_nCheckedRights = bCheck ? kShownBaseRights : 0;
    // This includes the hidden record box, which the count leaves out.
    for (QCheckBox* chk : baseRightBoxes()) {
        chk->setChecked(bCheck);
    }
}

void Widget_Account_Add::OnChkRight(bool bCheck)
{
    // The record box is not among the shown rights, so counting it would make Select all show a
    // full set too early.
    if (sender() == m_pChkRecordOP) {
        return;
    }
    // Relies on one call per real change of a box. The comparisons below use >= and <= so that a
    // count outside the range still gives a full or an empty box.
    m_nCheckedRights += bCheck ? 1 : -1;
    if (m_nCheckedRights >= kShownBaseRights) {
        m_pChkAll->setCheckState(Qt::Checked);
    } else if (m_nCheckedRights <= 0) {
        m_pChkAll->setCheckState(Qt::Unchecked);
    } else {
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
    }
}

void Widget_Account_Add::SetAllChkEnabled(bool enabled)
{
    m_pChkAll->setEnabled(enabled);
    for (QCheckBox* chk : baseRightBoxes()) {
        chk->setEnabled(enabled);
    }
}

void Widget_Account_Add::OnRoleComChanged() {}

void Widget_Account_Add::SetChannelRights()
{
    vnTreeModel* tree = treeModel();
    if (tree == nullptr) {
        return;
    }
    // No rights at all means a new account or one without stored rights: the channels are checked
    // and each gets a default right. For a new account the user ID written here is provisional;
    // OnBtnOk() replaces it once the account is stored.
    if (m_mapRights.isEmpty()) {
        tree->AllChannelCheck();
        const QMap<quint64, vnChannelData*> channels = tree->getmChannel();
        for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
            auto* right = new VNChannelRight();
            right->initDefaultRight(m_pUser->m_nID, qint64(it.key()));
            m_mapRights.insert(it.key(), right);
        }
    } else {
        // The channels' states first, then each group above them once: a group's state
        // counts its children, so recounting it after every channel would only repeat work.
        QSet<vnItemData*> groups;
        for (auto it = m_mapRights.cbegin(); it != m_mapRights.cend(); ++it) {
            // A right whose channel is gone has no node to show it on; it stays as stored.
            vnChannelData* channel = tree->getChForID(it.key());
            if (channel == nullptr) {
                continue;
            }
            channel->m_nRightsCheck = rightOf(*it.value(), m_nCurRight) ? Qt::Checked : Qt::Unchecked;
            groups.insert(qobject_cast<vnItemData*>(channel->parent()));
        }
        for (vnItemData* group : qAsConst(groups)) {
            tree->updateParentChkStateForRights(group);
        }
    }
    m_pTreeGroup->viewport()->update();
}

// The counterpart of SetChannelRights(): copies the boxes into the flag of the current kind and
// leaves the other kinds as they are. It must run while m_nCurRight still names the kind on
// display. Rights of channels missing from the tree are not visited.
void Widget_Account_Add::CheckChannelRights()
{
    vnTreeModel* tree = treeModel();
    if (tree == nullptr) {
        return;
    }
    const QMap<quint64, vnChannelData*> channels = tree->getmChannel();
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        VNChannelRight* right = m_mapRights.value(it.key());
        // A missing right, or one with another user's ID, is replaced by a new object, and the
        // flags the old one held for other kinds go with it. Deleting a null pointer does nothing,
        // and insert() overwrites the entry under the same key.
        if (right == nullptr || right->m_nUserID != m_pUser->m_nID) {
            delete right;
            right = new VNChannelRight();
            right->m_nUserID = m_pUser->m_nID;
            right->m_nGroupChannelID = qint64(it.key());
            m_mapRights.insert(it.key(), right);
        }
        // A partly checked node grants nothing.
        rightOf(*right, m_nCurRight) = it.value()->m_nRightsCheck == Qt::Checked;
    }
}

void Widget_Account_Add::SaveChannelRights()
{
    VNChannelRightTable().setChannelRights(m_mapRights);
}

void Widget_Account_Add::OnListItemChanged(QListWidgetItem* cur, QListWidgetItem*)
{
    // With no current item cur is null and row() gives -1, which the range test rejects.
    const int row = m_pListRights->row(cur);
    if (row < 0 || row >= kRightKindCount) {
        return;
    }
    // The order matters. Going from row 0 to row 3, the boxes are first stored as kind 0, then the
    // kind becomes 3 and its flags are shown. Switching first would store the boxes of kind 0 as
    // kind 3.
    CheckChannelRights();
    m_nCurRight = row;
    SetChannelRights();
}

void Widget_Account_Add::OnBtnDefault()
{
    OnChkAllClicked(true);
    vnTreeModel* tree = treeModel();
    // Resets each kind of right, not just the one on display. No table is written here; the
    // defaults are stored when OK is pressed.
    for (VNChannelRight* right : qAsConst(m_mapRights)) {
        // Rights of channels that are gone stay as stored, like everywhere in the editor.
        if (tree != nullptr && tree->getChForID(quint64(right->m_nGroupChannelID)) != nullptr) {
            right->initDefaultRight(right->m_nUserID, right->m_nGroupChannelID);
        }
    }
    if (tree != nullptr) {
        tree->AllChannelCheck();
    }
    update();
    m_pTreeGroup->viewport()->update();
}

bool Widget_Account_Add::nameTaken(const QString& name) const
{
    // Without a users model the name counts as free here, but OnBtnOk() then refuses the add
    // because it needs the same model.
    if (m_bAdd) {
        const vnAccountTableModel* users = Model_ServiceLocator::getUsers();
        return users != nullptr && users->checkuser(name);
    }
    // An ordinary user's list holds only that user: ask the table.
    VNUserTable table;
    // The lookup result is owned here. A hit with the edited user's own ID is not a clash, so an
    // account can be saved under its unchanged name.
    std::unique_ptr<VNUser> other(table.getUser(name));
    return other != nullptr && other->m_nID != m_pUser->m_nID;
}

// Stops at the first failed test and leaves m_pUser untouched until the last one has passed. After
// that it writes the fields in memory; storing them is up to OnBtnOk().
bool Widget_Account_Add::checkInput()
{
    const QString password = m_pEdtNewPwd->text();
    const QString name = m_pEdtUserName->text();
    if (password != m_pEdtConfirm->text()) {
        m_pLabTips->setText(LoadStringFromID(kPasswordsDifferTextId));
        return false;
    }
    if (password.size() < kMinPasswordChars) {
        m_pEdtNewPwd->clear();
        m_pEdtConfirm->clear();
        editorToast(kPasswordShortTextId);
        return false;
    }
    // The limit is in UTF-8 bytes, not characters: twenty letters "é" have a size() of 20 but take
    // 40 bytes.
    if (password.toUtf8().size() > PasswordCipher::kMaxSecretBytes) {
        m_pLabTips->setText(LoadStringFromID(kPasswordLongTextId));
        return false;
    }
    // A password without stored form would be stored empty and lock the user out.
    QString stored;
    if (!PasswordCipher::encrypt(password, &stored)) {
        m_pLabTips->setText(LoadStringFromID(kPasswordsDifferTextId));
        return false;
    }
    if (nameTaken(name)) {
        m_pLabTips->setText(LoadStringFromID(kNameExistsTextId));
        return false;
    }
    if (name.isEmpty()) {
        m_pLabTips->setText(LoadStringFromID(kNameEmptyTextId));
        return false;
    }
    // isHidden() is true for a field that was hidden explicitly, as Init() and fillEditMode() do
    // when no current password is needed. It does not depend on the dialog being on screen, as
    // isVisible() would.
    if (!m_pEdtCurPwd->isHidden() && !PasswordCipher::matches(m_pUser->m_strPassword, m_pEdtCurPwd->text())) {
        m_pLabTips->setText(LoadStringFromID(kCurPwdWrongTextId));
        return false;
    }
    m_pUser->m_strName = name;
    m_pUser->m_strPassword = stored;
    // Counts QString's UTF-16 units of the typed password, not the length of the stored form.
    m_pUser->m_nPwdLength = password.size();
    m_pUser->m_bFaceOP = m_pChkFaceOP->isChecked();
    m_pUser->m_bVehicleOP = m_pChkVehicleOP->isChecked();
    m_pUser->m_bLogOP = m_pChkLogOP->isChecked();
    m_pUser->m_bEmapOP = m_pChkEmapOP->isChecked();
    m_pUser->m_bDeviceOP = m_pChkDevice->isChecked();
    m_pUser->m_bLocalRecScheOP = m_pChkRecordOP->isChecked();
    m_pUser->m_bAlarmConfig = m_pChkAlarmConfig->isChecked();
    return true;
}

void Widget_Account_Add::OnBtnOk()
{
    // The edited user is the users model's own object: a write that fails must not leave the
    // list showing what was never stored.
    const VNUser before(*m_pUser);
    if (!checkInput()) {
        return;
    }
    vnAccountTableModel* users = Model_ServiceLocator::getUsers();
    if (m_bAdd) {
        // Without a stored user there is no ID for its rights and nothing to log.
        if (users == nullptr || !users->addUser(m_pUser)) {
            editorToast(kWriteFailedTextId);
            return;
        }
        // The account has been accepted, so the editor gives up ownership without deleting it, and
        // m_pUser stays usable below. After a failed add the editor still owns the user and OK can
        // be pressed again.
        m_pNewUser.release();
        for (VNChannelRight* right : qAsConst(m_mapRights)) {
            // Must come before CheckChannelRights(), which replaces rights whose user ID differs
            // from the account's. With the provisional IDs left in place, what was set for the
            // kinds not on display would be lost.
            right->m_nUserID = m_pUser->m_nID;
        }
        // Collects the kind on display; the others were collected when the list moved away from
        // them.
        CheckChannelRights();
        VNChannelRightTable().InsertChannelRights(m_mapRights);
        VNLog::AddUserAccountOperation(m_pUser->m_strName);
    } else {
        if (users == nullptr || !users->ModifyUserInfo(m_nRow, m_pUser)) {
            *m_pUser = before;
            if (users != nullptr) {
                // Comes after the old values are back in the object, so that the refresh works on
                // those.
                users->updataUserInfo();
            }
            editorToast(kWriteFailedTextId);
            return;
        }
        CheckChannelRights();
        SaveChannelRights();
        VNLog::ModifyUserAccountOperation(m_pUser->m_strName);
    }
    // Reached after a successful write; the failure paths return earlier and leave the editor open
    // with its input.
    emit doneRequest(kResultConfirmed, nullptr);
}
