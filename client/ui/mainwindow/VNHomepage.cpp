#include "VNHomepage.h"

#include <QColor>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QToolButton>

#include "HomeToolButton.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "Ui_VNHomepage.h"
#include "VNAppSettings.h"
#include "VNCurUserRight.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

namespace {

constexpr int kOperationTitleTextId = 817;
constexpr int kConfigTitleTextId = 818;
constexpr int kInfoIconSide = 27;
// Button side at a screen height of kResizeReferenceHeight.
constexpr int kResizeReferenceSide = 140;
constexpr int kResizeReferenceHeight = 768;

const char kIconFolder[] = "home/controlPanel/";
const char kHoverSuffix[] = "_hover";
const char kInfoIcon[] = "home/controlPanel/MenuInfo";
const char kPictureFormat[] = "svg";
// The AI-search page has no caption in the string table.
const char kAISearchCaption[] = "AI Search";

const QColor kDefaultBackground(245, 247, 248);
const QColor kBackgroundSet1(238, 241, 244);
const QColor kBackgroundSet2(250, 250, 250);

// One page button: its place in the form, the page it opens, its caption and its picture.
struct PageButton
{
    HomeToolButton* Ui_VNHomepage::*button;
    int pageId;
    int captionId;  // 0: the fixed AI-search caption
    const char* icon;
};

// In page-id order, which is also the order InitWindows sets them up in.
const PageButton kPageButtons[] = {
    {&Ui_VNHomepage::m_pBtnPreview, 0, 647, "01_MainView"},
    {&Ui_VNHomepage::m_pBtnRemotePlayBack, 1, 648, "02_RemotePB"},
    {&Ui_VNHomepage::m_pBtnLocalPlayBack, 2, 649, "03_LocalPB"},
    {&Ui_VNHomepage::m_pBtnLocalLog, 3, 744, "04_Log"},
    {&Ui_VNHomepage::m_pBtnFileManege, 4, 650, "05_File"},
    {&Ui_VNHomepage::m_pBtnFaceID, 5, 651, "06_Face"},
    {&Ui_VNHomepage::m_pBtnDeviceManege, 6, 919, "07_Device"},
    {&Ui_VNHomepage::m_pBtnAlarmConfig, 7, 652, "08_AlarmConfig"},
    {&Ui_VNHomepage::m_pBtnCruiseSetting, 8, 653, "09_Cruise"},
    {&Ui_VNHomepage::m_pBtnAccountManege, 9, 654, "10_Account"},
    {&Ui_VNHomepage::m_pBtnLocalRecord, 10, 1152, "11_Record"},
    {&Ui_VNHomepage::m_pBtnSystemConfig, 11, 655, "12_Config"},
    {&Ui_VNHomepage::m_pBtnIntelligentSearch, 12, 656, "13_Intelligent"},
    {&Ui_VNHomepage::m_pBtnEmap, 13, 1236, "14_Map"},
    {&Ui_VNHomepage::m_pBtnCarID, 14, 1238, "15_Car"},
    {&Ui_VNHomepage::m_pBtnAISearch, 15, 0, "16_AISearch"},
    {&Ui_VNHomepage::m_pFaceAttendance, 16, 1269, "17_Attendance"},
    {&Ui_VNHomepage::m_pBtnRepeatVisitors, 17, 1270, "18_Repeat_Visitors"},
    {&Ui_VNHomepage::m_pBtnFaceConfig, 18, 1307, "16_AISearch"},
};

// Information text of each page id; 0 for a page without one.
const int kInfoTextIds[] = {657, 658, 659, 660, 661, 662, 663, 664, 665, 666,
                            667, 668, 669, 1237, 1239, 0, 1271, 1276, 1304};
static_assert(sizeof(kInfoTextIds) / sizeof(kInfoTextIds[0]) == VNHomepage::kLastPageId + 1,
              "one information text per page id");

QString infoTextFor(int id)
{
    if (id < VNHomepage::kFirstPageId || id > VNHomepage::kLastPageId || kInfoTextIds[id] == 0) {
        return QString();
    }
    return LoadStringFromID(kInfoTextIds[id]);
}

QString pictureOf(const QString& name)
{
    return ResFun::GetPngResUrlByName(name, true, QString::fromLatin1(kPictureFormat));
}

// The operation and configuration buttons that a locked screen disables: all but the
// vehicle and AI-search ones.
bool lockedWithScreen(HomeToolButton* Ui_VNHomepage::*button)
{
    return button != &Ui_VNHomepage::m_pBtnCarID && button != &Ui_VNHomepage::m_pBtnAISearch;
}

// The buttons that follow the screen height; attendance, repeat visitors and face
// configuration keep their picture size.
bool followsScreenHeight(HomeToolButton* Ui_VNHomepage::*button)
{
    return button != &Ui_VNHomepage::m_pFaceAttendance && button != &Ui_VNHomepage::m_pBtnRepeatVisitors &&
           button != &Ui_VNHomepage::m_pBtnFaceConfig;
}

// The rights object of the current user, asked afresh: it is replaced at every change of user.
// Without a logged-in user no right is granted.
template <typename Right>
bool currentUserMay(Right right)
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    return rights != nullptr && (rights->*right)();
}

}  // namespace

VNHomepage::VNHomepage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VNHomepage"));
    setAutoFillBackground(true);
    QColor background = kDefaultBackground;
    if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        if (settings->m_bHomeBackgroundSet1) {
            background = kBackgroundSet1;
        } else if (settings->m_bHomeBackgroundSet2) {
            background = kBackgroundSet2;
        }
    }
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        connect(users, &vnAccountTableModel::curUserChangeSingal, this, &VNHomepage::OnUserChangeResponse);
    } else {
        qWarning() << "home page: no users model, so a change of user will not update the page buttons";
    }
}

VNHomepage::~VNHomepage()
{
    delete ui;
}

void VNHomepage::buildButtons()
{
    ui = new Ui_VNHomepage;
    // The form sizes the page for a window of its own; inside the main window the page keeps
    // the place its stack has just given it.
    const QRect placed = geometry();
    ui->setupUi(this);
    if (!isWindow()) {
        setGeometry(placed);
    }
    InitWindows();
    CreateLayout();
    if (m_bButtonsDisabled) {
        SetBtnDisable(true);
    }
    if (m_nScreenHeight) {
        resizeBtnsRsp(*m_nScreenHeight);
    }
}

void VNHomepage::showEvent(QShowEvent* event)
{
    if (ui == nullptr) {
        buildButtons();
        // Built while being shown: the new children are shown and placed now, before the
        // first paint, not by the layout's later pass. Children hidden on purpose stay hidden.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                child->show();
            }
        }
        if (layout() != nullptr) {
            layout()->activate();
        }
    }
    QWidget::showEvent(event);
}

void VNHomepage::InitWindows()
{
    ui->m_pOperationTitleLab->setObjectName(QStringLiteral("HomepageTitleLabe"));
    ui->m_pConfigTitleLab->setObjectName(QStringLiteral("HomepageTitleLabe"));
    ui->m_pFrameOperation->setObjectName(QStringLiteral("HomepageOperationFrame"));
    ui->m_pFrameConfig->setObjectName(QStringLiteral("HomepageOperationFrame"));
    ui->m_pInfoBottom->setObjectName(QStringLiteral("HomepageBottomFrame"));

    ui->m_pOperationTitleLab->setText(LoadStringFromID(kOperationTitleTextId));
    ui->m_pConfigTitleLab->setText(LoadStringFromID(kConfigTitleTextId));

    ui->m_pBtnMenuInfo->setIconSize(QSize(kInfoIconSide, kInfoIconSide));
    ui->m_pBtnMenuInfo->setObjectName(QStringLiteral("HomepageMenuInfo"));
    ui->m_pBtnMenuInfo->setIcon(LazyIconEngine::fromFile(pictureOf(QString::fromLatin1(kInfoIcon))));
    ui->m_pBtnMenuInfo->setToolTip(LoadStringFromID(1367));
    ui->m_pInfoBottomLab->setObjectName(QStringLiteral("HomepageBottomLabe"));

    for (const PageButton& entry : kPageButtons) {
        HomeToolButton* button = ui->*entry.button;
        const QString caption = entry.captionId != 0 ? LoadStringFromID(entry.captionId)
                                                     : QString::fromLatin1(kAISearchCaption);
        button->setTextAndID(caption, entry.pageId);
        const QString icon = QString::fromLatin1(kIconFolder) + QString::fromLatin1(entry.icon);
        button->setStatusIcon(pictureOf(icon), pictureOf(icon + QString::fromLatin1(kHoverSuffix)), QString(),
                              QString());
    }

    CheckBasePermission();
}

void VNHomepage::CreateLayout()
{
    for (const PageButton& entry : kPageButtons) {
        HomeToolButton* button = ui->*entry.button;
        connect(button, &HomeToolButton::mouseEnter, this, &VNHomepage::showInfo);
        connect(button, &HomeToolButton::mouseLeave, this, &VNHomepage::clearInfo);
        connect(button, &HomeToolButton::mouseClicked, this, &VNHomepage::openPage);
    }
}

void VNHomepage::CheckBasePermission()
{
    // Without buttons there is nothing to show or hide; building them works it out.
    if (ui == nullptr) {
        return;
    }
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool faceFunctions = settings != nullptr && settings->m_bFaceFeature;
    const bool hideEmap = settings != nullptr && settings->m_bHideEmapButton;
    const bool showFaceConfig = settings != nullptr && settings->m_bShowFaceConfigButton;

    ui->m_pBtnAlarmConfig->setVisible(currentUserMay(&VNCurUserRight::isPermissionAlrmConfig));
    ui->m_pBtnLocalLog->setVisible(currentUserMay(&VNCurUserRight::isPermissionLogOP));
    ui->m_pBtnFaceID->setVisible(faceFunctions && currentUserMay(&VNCurUserRight::isPermissionFaceOP));
    ui->m_pBtnCarID->setVisible(faceFunctions && currentUserMay(&VNCurUserRight::isPermissionVehicleOP));
    ui->m_pBtnEmap->setVisible(!hideEmap && currentUserMay(&VNCurUserRight::isPermissionEmapOP));
    ui->m_pBtnDeviceManege->setVisible(currentUserMay(&VNCurUserRight::isPermissionDevice));
    ui->m_pBtnIntelligentSearch->setVisible(false);
    ui->m_pBtnAISearch->setVisible(false);
    ui->m_pBtnFaceConfig->setVisible(showFaceConfig);
    ui->m_pFaceAttendance->setVisible(true);
    ui->m_pBtnRepeatVisitors->setVisible(true);
}

void VNHomepage::SetBtnDisable(bool disable)
{
    m_bButtonsDisabled = disable;
    if (ui == nullptr) {
        return;
    }
    for (const PageButton& entry : kPageButtons) {
        if (lockedWithScreen(entry.button)) {
            (ui->*entry.button)->setDisable(disable);
        }
    }
}

void VNHomepage::showInfo(int id)
{
    ui->m_pInfoBottomLab->setText(infoTextFor(id));
    ui->m_pBtnMenuInfo->setVisible(true);
    ui->m_pInfoBottomLab->setVisible(true);
}

void VNHomepage::clearInfo(int)
{
    ui->m_pBtnMenuInfo->setVisible(false);
    ui->m_pInfoBottomLab->setVisible(false);
}

void VNHomepage::openPage(int id)
{
    emit openPageRequest(id);
}

void VNHomepage::OnUserChangeResponse()
{
    CheckBasePermission();
}

void VNHomepage::resizeBtnsRsp(int height)
{
    // Worked out wide and bounded, so that no height overflows or asks for a negative size.
    const qint64 wide = qint64(height) * kResizeReferenceSide / kResizeReferenceHeight;
    const int side = int(qBound<qint64>(0, wide, QWIDGETSIZE_MAX));
    m_nScreenHeight = height;
    if (ui == nullptr) {
        return;
    }
    for (const PageButton& entry : kPageButtons) {
        if (followsScreenHeight(entry.button)) {
            (ui->*entry.button)->setFixedSize(side, side);
        }
    }
}
