/*
 * Edits one VNView: its name, dwell time, layout and the channels in its windows. The constructor
 * fills the widgets from the view, and the view itself changes only in a save that passes its
 * checks. The layout menu and a request from the screen for a number of windows both end in
 * switchScreenLayout. The dialog edits a cruise task or, after setisCruiset, a plain view whose
 * result also goes out through sigInform. setTaskNames and setisCruiset steer the checks made by
 * Save, so they have to be called before the user can press it.
 */
#include "AddCruiseTaskDialog.h"

#include "CruiseTaskTree.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "TreeFilterMode.h"
#include "VNPreviewModelDelege.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "VNView.h"
#include "VNViewScreen.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeItem.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextName = 765;
constexpr int kTextDwellTime = 766;
constexpr int kTextCancel = 755;
constexpr int kTextSave = 757;
constexpr int kTextNoName = 550;
constexpr int kTextTaskNameTaken = 286;
constexpr int kTextNoTime = 551;
constexpr int kTextViewNameTaken = 1373;
constexpr int kTextDiscard = 552;
constexpr int kTextPrompt = 312;

constexpr int kOperationNew = 1;
constexpr int kOperationChanged = 3;
constexpr int kFallbackLayout = 1;
// The layout for more windows than the table below covers; its index, 17, is one past the table's
// last.
constexpr int kLargestPreset = 17;
constexpr int kLayoutMenuLimit = 128;
constexpr int kMinTimeS = 5;
constexpr int kMaxTimeS = 666666666;
// The layout menu's top-left, relative to the layout button's global position.
const QPoint kLayoutMenuOffset(-200, 48);
constexpr int kButtonIconPx = 48;
constexpr int kSpriteDirection = 3;
constexpr int kSpritePlain = 6;

const char kNamePattern[] = "^[A-Za-z0-9]+$";

// Two channel lists are alike when, in ascending window order, they pair up with the same
// channels and streams; where the windows are does not matter.
bool sameChannels(const QMap<qint64, ViewChInfo>& a, const QMap<qint64, ViewChInfo>& b)
{
    // The loop below tests only the end of a, so without equal sizes y could run past the end of
    // b.
    if (a.size() != b.size()) {
        return false;
    }
    for (auto x = a.cbegin(), y = b.cbegin(); x != a.cend(); ++x, ++y) {
        if (x->m_nChID != y->m_nChID || x->m_nStreamType != y->m_nStreamType) {
            return false;
        }
    }
    return true;
}

} // namespace

// The position is the layout index, and the counts must not fall, because fitLayout takes the
// first one that is large enough. Of two equal counts the first wins, so fitLayout does not pick
// index 6 (10 windows) or index 8 (13 windows).
const QList<int> AddCruiseTaskDialog::kLayoutWindowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13,
                                                             14, 16, 17, 19, 22, 25, 32, 64};

AddCruiseTaskDialog::AddCruiseTaskDialog(VNView* view, QWidget* parent)
    : Widget_DialogBase(view, parent), m_pView(view)
{
    setupUi();
    Init();
    InitParam();
    m_nOperation = 0;
    // Limits what can be typed. The setText in InitParam is not filtered, so a stored name with
    // other characters stays in the field, and Save does not test the pattern.
    m_pEditName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kNamePattern)), m_pEditName));
}

AddCruiseTaskDialog::~AddCruiseTaskDialog() = default;

void AddCruiseTaskDialog::setupUi()
{
    setObjectName(QStringLiteral("AddCruiseTaskDialog"));
    resize(1024, 768);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(4);
    outer->setContentsMargins(4, 0, 4, 0);

    auto* columns = new QHBoxLayout;
    m_pTreeView = new CruiseTaskTree(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    columns->addWidget(m_pTreeView, 1);

    auto* right = new QVBoxLayout;
    m_pFramCtr = new QFrame(this);
    m_pFramCtr->setObjectName(QStringLiteral("m_pFramCtr"));
    m_pFramCtr->setFrameShape(QFrame::StyledPanel);
    m_pFramCtr->setFrameShadow(QFrame::Raised);
    m_pFramCtr->setMinimumHeight(64);
    auto* bar = new QHBoxLayout(m_pFramCtr);
    bar->setContentsMargins(24, 0, 20, 0);
    m_pLanName = new QLabel(m_pFramCtr);
    m_pLanName->setObjectName(QStringLiteral("m_pLanName"));
    m_pEditName = new QLineEdit(m_pFramCtr);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumHeight(24);
    m_pLabTime = new QLabel(m_pFramCtr);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pEditTime = new QLineEdit(m_pFramCtr);
    m_pEditTime->setObjectName(QStringLiteral("m_pEditTime"));
    m_pEditTime->setMinimumHeight(24);
    m_pBtnLayout = new SSToolButton(m_pFramCtr);
    m_pBtnLayout->setObjectName(QStringLiteral("m_pBtnLayout"));
    m_pBtnLayout->setIconSize(QSize(kButtonIconPx, kButtonIconPx));
    bar->addWidget(m_pLanName);
    bar->addWidget(m_pEditName);
    bar->addWidget(m_pLabTime);
    bar->addWidget(m_pEditTime);
    bar->addStretch(1);
    bar->addWidget(m_pBtnLayout);
    right->addWidget(m_pFramCtr);

    m_pViewScreen = new VNViewScreen(this);
    m_pViewScreen->setObjectName(QStringLiteral("m_pViewScreen"));
    m_pViewScreen->setMinimumSize(800, 610);
    right->addWidget(m_pViewScreen, 1);
    columns->addLayout(right, 4);
    outer->addLayout(columns, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(buttons->contentsMargins().left(), 16, 20, 16);
    buttons->addStretch(1);
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(100, 25);
    m_pBtnSave = new QToolButton(this);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMinimumSize(100, 25);
    buttons->addWidget(m_pBtnCancel);
    buttons->addWidget(m_pBtnSave);
    outer->addLayout(buttons);
}

void AddCruiseTaskDialog::Init()
{
    m_pLanName->setText(LoadStringFromID(kTextName));
    m_pLabTime->setText(LoadStringFromID(kTextDwellTime));
    m_pBtnCancel->setText(LoadStringFromID(kTextCancel));
    m_pBtnSave->setText(LoadStringFromID(kTextSave));

    m_pProxy = new vnTreeModelProxy(true, this);
    m_pProxy->setRexType(TreeFilterMode::kChannelNameMatch);
    m_pProxy->setSourceModel(Model_ServiceLocator::getGroupModel());
    m_pProxy->setDynamicSortFilter(true);
    m_pTreeView->setModel(m_pProxy);
    m_pTreeView->setProxyModel(m_pProxy);
    m_pTreeView->setItemDelegate(new VNPreviewModelDelege(m_pTreeView));
    m_pTreeView->setFocusPolicy(Qt::NoFocus);

    m_pBtnLayout->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/Clip"), true, QStringLiteral("svg")),
                                 kSpriteDirection, kButtonIconPx, kSpritePlain, 0);
    m_pEditTime->setValidator(new QIntValidator(kMinTimeS, kMaxTimeS, m_pEditTime));
    m_pBtnCancel->setObjectName(QStringLiteral("CruisePlanBtn"));
    m_pBtnSave->setObjectName(QStringLiteral("CruisePlanBtn"));

    // The menu is sized by its own entries; it offers every preset layout and no custom ones.
    m_pLayoutMenu = new VNVideoScreenLayoutMenu(this);
    m_pLayoutMenu->setLayoutNums(kLayoutMenuLimit);
    connect(m_pBtnLayout, &QToolButton::clicked, this, &AddCruiseTaskDialog::showLayoutMenu);
    connect(m_pLayoutMenu, &VNVideoScreenLayoutMenu::currentIndexChanged, this,
            &AddCruiseTaskDialog::switchScreenLayout);
    connect(m_pBtnSave, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnSaveBtnClick);
    connect(m_pBtnCancel, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnCancelBtnClick);
    connect(m_pViewScreen, &VNViewScreen::ChangeScreenLayoutRequest, this, &AddCruiseTaskDialog::fitLayout);

    m_pEditedNode = std::make_unique<vnTreeItem>();
}

// An index the manager has no layout for leaves the grid on screen as it was.
void AddCruiseTaskDialog::showLayout(int index)
{
    VNVideoScreenLayout* layout = VNVideoScreenLayoutManager::instance()->getLayout(index);
    if (layout != nullptr) {
        m_pViewScreen->setLayout(*layout);
    }
}

void AddCruiseTaskDialog::InitParam()
{
    // A stored slot that names no layout (a merged backup may hold any number) opens the
    // four-window layout instead of an empty grid.
    const bool known = VNVideoScreenLayoutManager::instance()->getLayout(m_pView->m_nLayoutIndex) != nullptr;
    // Only the dialog's index falls back; the view keeps its stored one. If 40 names no layout,
    // the dialog holds 1 and isChanged compares it with 40, so Cancel asks even without an edit.
    m_nLayoutIndex = known ? m_pView->m_nLayoutIndex : kFallbackLayout;
    showLayout(m_nLayoutIndex);
    m_pEditTime->setText(QString::number(m_pView->m_nTime));
    m_pEditName->setText(m_pView->m_strName);

    // Keyed by channel object, so when two windows give the same object only the higher window is
    // kept: the loop goes up by window, and the later insert replaces the earlier.
    QMap<vnChannelData*, qint64> channels;
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    for (auto it = m_pView->m_chMap.cbegin(); it != m_pView->m_chMap.cend() && model != nullptr; ++it) {
        vnChannelData* ch = model->getChForID(it->m_nChID);
        if (ch == nullptr) {
            continue;
        }
        // ch is the object the model returned, not a copy made here, so the stream type stays on
        // it after the dialog closes.
        ch->m_nStreamType = it->m_nStreamType;
        channels.insert(ch, it.key());
    }
    m_pViewScreen->setChInofs(channels);
}

void AddCruiseTaskDialog::setTaskNames(QStringList names)
{
    m_taskNames = std::move(names);
}

// Turns the cruise mode off, whatever the name suggests. The hidden time field keeps the text
// InitParam gave it, so Save writes the same time back, and the checks on it are skipped.
void AddCruiseTaskDialog::setisCruiset()
{
    m_bCruise = false;
    m_pLabTime->hide();
    m_pEditTime->hide();
}

void AddCruiseTaskDialog::showLayoutMenu()
{
    // The button's position is relative to the frame, so the frame maps it. A button at (900, 100)
    // on the screen opens the menu at (700, 148).
    const QPoint global = m_pFramCtr->mapToGlobal(m_pBtnLayout->pos());
    m_pLayoutMenu->setGeometry(QRect(global + kLayoutMenuOffset, m_pLayoutMenu->size()));
    m_pLayoutMenu->show();
}

void AddCruiseTaskDialog::switchScreenLayout(int index)
{
    if (index == m_nLayoutIndex) {
        return;
    }
    m_nLayoutIndex = index;
    showLayout(index);
}

// Picks the first preset with at least count windows: 5 gives index 2 (6 windows), 10 gives index
// 5, 11 gives index 7 (13 windows), and 65 runs off the table and gives kLargestPreset. A count of
// 0 gives index 0.
void AddCruiseTaskDialog::fitLayout(int count)
{
    int index = 0;
    while (index < kLayoutWindowCounts.size() && kLayoutWindowCounts[index] < count) {
        ++index;
    }
    if (index == kLayoutWindowCounts.size()) {
        index = kLargestPreset;
    }
    switchScreenLayout(index);
}

// The checks come before the first write to m_pView, so a refused save leaves the view as it was
// and the dialog open.
void AddCruiseTaskDialog::OnSaveBtnClick()
{
    const QString name = m_pEditName->text();
    if (name.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoName);
        return;
    }
    if (m_bCruise) {
        // The view's own name is not excepted here, so whoever calls setTaskNames must leave it
        // out, or a task could not be saved under its old name.
        if (m_taskNames.contains(name)) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextTaskNameTaken);
            return;
        }
        if (m_pEditTime->text().isEmpty()) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoTime);
            return;
        }
        if (m_pEditTime->text().toInt() <= 0) {
            *Msg() << ToastKind::Failure << tr("Please enter an interval of not less than 1 second!");
            return;
        }
    } else {
        // Read before the name is overwritten below: an empty old name means the view is new.
        m_nOperation = m_pView->m_strName.isEmpty() ? kOperationNew : kOperationChanged;
        m_pEditedNode->m_strName = name;
        // The old name may be in m_nameList as this view's own, so only a different name is looked
        // up.
        if (name != m_pView->m_strName) {
            for (const auto& taken : qAsConst(m_pView->m_nameList)) {
                if (taken != nullptr && taken->m_strName == name) {
                    *Msg() << ToastKind::Failure << LoadStringFromID(kTextViewNameTaken);
                    return;
                }
            }
        }
        m_pEditedNode->m_nLayoutIndex = m_nLayoutIndex;
        m_pEditedNode->m_chMap.clear();
        m_pViewScreen->getChInfos(m_pEditedNode->m_chMap);
        // Ownership leaves with the signal: the dialog no longer deletes this node, so the
        // receiver has to. The new empty node serves the next save.
        vnTreeItem* node = m_pEditedNode.release();
        m_pEditedNode = std::make_unique<vnTreeItem>();
        emit sigInform(node, m_nOperation);
    }
    m_pView->m_strName = name;
    m_pView->m_nTime = m_pEditTime->text().toInt();
    m_pView->m_nLayoutIndex = m_nLayoutIndex;
    m_pView->m_chMap.clear();
    m_pViewScreen->getChInfos(m_pView->m_chMap);
    emit doneRequest(kResultFinished, m_pView);
}

// Compares what the widgets hold now with the view. An empty time field counts as 0, and since
// sameChannels ignores window numbers, moving a channel from window 2 to a free window 3 is no
// change as long as the order of the channels stays the same.
bool AddCruiseTaskDialog::isChanged() const
{
    QMap<qint64, ViewChInfo> shown;
    m_pViewScreen->getChInfos(shown);
    return m_pEditName->text() != m_pView->m_strName || m_pEditTime->text().toInt() != m_pView->m_nTime ||
           m_nLayoutIndex != m_pView->m_nLayoutIndex || !sameChannels(shown, m_pView->m_chMap);
}

void AddCruiseTaskDialog::OnCancelBtnClick()
{
    // The question appears only when something differs. Leaving passes null instead of the view,
    // and m_pView needs no undoing, because the edits to it are still only in the widgets.
    if (isChanged() &&
        !Widget_ConfirmBox::confirmed(LoadStringFromID(kTextDiscard), LoadStringFromID(kTextPrompt), window())) {
        return;
    }
    emit doneRequest(kResultCancelled, nullptr);
}
