/*
 * Fills the copy dialog with a filtered view of the shared channel tree and turns its two buttons
 * into doneRequest results. The dialog copies nothing itself: the ticks made through the delegate
 * stay in the source model, where the caller reads them after the OK result.
 */
#include "VNCopyAlarmConfig.h"

#include <QPushButton>

#include "Model_ServiceLocator.h"
#include "TreeFilterMode.h"
#include "VNAlarmConfigDelege.h"
#include "VnTreeView.h"
#include "XmlLanguage.h"
#include "ui_VNCopyAlarmConfig.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

VNCopyAlarmConfig::VNCopyAlarmConfig(QWidget* parent) : Widget_DialogBase(parent), m_pUi(new Ui_VNCopyAlarmConfig)
{
    m_pUi->setupUi(this);
    setObjectName(QStringLiteral("Mydialogwidget"));
    InitWidget();
    connect(m_pUi->m_pbtnYes, &QPushButton::clicked, this, &VNCopyAlarmConfig::ConfirmCopyConfig);
    connect(m_pUi->m_pbtnCancel, &QPushButton::clicked, this,
            [this] { emit doneRequest(kResultCancelled, nullptr); });
}

VNCopyAlarmConfig::~VNCopyAlarmConfig()
{
    // Frees only the form structure; the widgets it points to are children of the dialog and go
    // with it.
    delete m_pUi;
}

VnTreeView* VNCopyAlarmConfig::treeView() const
{
    return m_pUi->CopytreeView;
}

void VNCopyAlarmConfig::InitWidget()
{
    // Both buttons get one shared object name, so from here on they must be reached through m_pUi
    // and not looked up by name.
    m_pUi->m_pbtnYes->setObjectName(QStringLiteral("tablebtn"));
    m_pUi->m_pbtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pUi->m_pbtnYes->setText(LoadStringFromID(kOkText));
    m_pUi->m_pbtnCancel->setText(LoadStringFromID(kCancelText));

    VnTreeView* tree = m_pUi->CopytreeView;
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setIconSize(QSize(25, 25));
    tree->setChannelDragEnabled(false);
    m_pProxyModel = new vnTreeModelProxy(true, this);
    m_pProxyModel->setRexType(TreeFilterMode::kChannelNameMatch);
    // The proxy wraps the one group model that other views use as well, so a change made through
    // this tree is seen there too.
    m_pProxyModel->setSourceModel(Model_ServiceLocator::getGroupModel());
    m_pProxyModel->setDynamicSortFilter(true);
    m_pProxyModel->update();
    tree->setModel(m_pProxyModel);
    tree->setProxyModel(m_pProxyModel);
    m_pDelegate = new VNAlarmConfigDelege(kDelegateMode, this);
    tree->setItemDelegate(m_pDelegate);
    // A tick changed through the delegate repaints the whole viewport, so that other rows
    // depending on it are redrawn. qOverload picks the update slot without arguments.
    connect(m_pDelegate, &VNAlarmConfigDelege::UpDateConfigView, tree->viewport(), qOverload<>(&QWidget::update));
}

void VNCopyAlarmConfig::ConfirmCopyConfig()
{
    emit doneRequest(kResultFinished, nullptr);
}
