/*
 * Fills a small form from one channel node and, on save, writes the name and icon choice back
 * through the tree model. The node itself is changed first, because the model stores what it finds
 * there; the old values are kept aside until the result is known. A rejected name only shows a tip
 * and leaves the form open, whereas a store attempt ends with doneRequest whether it worked or
 * not.
 */
#include "widget_channel_modify.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolTip>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNLog.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

QPixmap picture(const char* name)
{
    return QPixmap(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
}

// Channel states in which the device can take a new channel name.
bool reachable(int status)
{
    // In any other state save still keeps the new name in the tree and the database, but gives the
    // device nothing to push.
    return status == vnChannelData::kPreviewOnline || status == vnChannelData::kPreviewAlarm ||
           status == vnChannelData::kPreviewAsleep;
}

}  // namespace

widget_channel_modify::widget_channel_modify(vnChannelData* channel, QWidget* parent)
    : Widget_DialogBase(parent), m_channel(channel)
{
    // Must come first: it creates the line edit, radio buttons and save button used below.
    setupUi();
    m_plinedit->setText(m_channel->itemName());
    // Zero selects the normal camera and any other value the dome. save writes back only 0 or 1.
    const bool dome = m_channel->m_nBallType != 0;
    m_radioball->setChecked(dome);
    m_radiogun->setChecked(!dome);
    connect(m_btnSave, &QPushButton::clicked, this, &widget_channel_modify::save);
}

void widget_channel_modify::setupUi()
{
    resize(323, 241);
    setMinimumSize(300, 120);
    setWindowTitle(QStringLiteral("Form"));
    setObjectName(QStringLiteral("Mydialogwidget"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    // Expanding spacers on all four sides keep the inner grid in the middle when the dialog grows.
    outer->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    outer->addItem(new QSpacerItem(25, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    outer->addItem(new QSpacerItem(26, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    outer->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    outer->addLayout(grid, 1, 1);

    auto* nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    nameRow->setSpacing(10);
    auto* label = new QLabel(LoadStringFromID(490), this);
    label->setObjectName(QStringLiteral("label"));
    nameRow->addWidget(label);
    m_plinedit = new QLineEdit(this);
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    m_plinedit->setMinimumWidth(150);
    nameRow->addWidget(m_plinedit);
    grid->addLayout(nameRow, 0, 0, 1, 3);

    auto* iconLabel = new QLabel(LoadStringFromID(1172), this);
    iconLabel->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(iconLabel, 1, 0);
    // Both radio buttons have the dialog as parent, and Qt makes such siblings exclusive without a
    // button group. That is why save needs to look at m_radiogun alone.
    m_radiogun = new QRadioButton(this);
    m_radiogun->setObjectName(QStringLiteral("m_radiogun"));
    grid->addWidget(m_radiogun, 1, 1);
    auto* gun = new QLabel(this);
    gun->setObjectName(QStringLiteral("label_3"));
    gun->setPixmap(picture("model/ch_online"));
    grid->addWidget(gun, 1, 2);
    m_radioball = new QRadioButton(this);
    m_radioball->setObjectName(QStringLiteral("m_radioball"));
    grid->addWidget(m_radioball, 2, 1);
    auto* ball = new QLabel(this);
    ball->setObjectName(QStringLiteral("label_4"));
    ball->setPixmap(picture("model/Ball_machine/ch_online"));
    grid->addWidget(ball, 2, 2);
    m_btnSave = new QPushButton(LoadStringFromID(224), this);
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnSave->setFixedSize(75, 23);
    grid->addWidget(m_btnSave, 3, 2);
}

void widget_channel_modify::save()
{
    const QString name = m_plinedit->text();
    const QPoint tipAt = m_plinedit->mapToGlobal(QPoint(0, 0));
    // The text is taken as typed, without trimming, so only a completely empty field is caught
    // here.
    if (name.isEmpty()) {
        QToolTip::showText(tipAt, LoadStringFromID(578));
        return;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) {
        return;
    }
    const QMap<quint64, vnChannelData*> channels = tree->getmChannel();
    for (vnChannelData* other : channels) {
        // The channel is left out of the comparison by its ID; otherwise saving a new icon under
        // an unchanged name would be refused as a duplicate. Names are compared with case, so
        // "Gate" and "gate" may exist side by side.
        if (other != nullptr && other->m_nID != m_channel->m_nID && other->itemName() == name) {
            QToolTip::showText(tipAt, LoadStringFromID(579));
            return;
        }
    }

    // Both values must be read before the node is overwritten, as they are the only source for the
    // rollback below.
    const QString oldName = m_channel->itemName();
    const int oldIcon = m_channel->m_nBallType;
    m_channel->setTreeItemName(name);
    m_channel->m_nBallType = m_radiogun->isChecked() ? 0 : 1;
    if (!tree->modChannel(m_channel)) {
        // The tree and the device keep what the database keeps.
        m_channel->setTreeItemName(oldName);
        m_channel->m_nBallType = oldIcon;
        *Msg() << ToastKind::Failure << LoadStringFromID(1171);
        emit doneRequest(kResultFinished, nullptr);
        return;
    }
    // Reached only after a successful store, so the failure path has no icon to switch back.
    tree->updateItemIcon(m_channel);
    DeviceIteminfo* device = m_channel->getDevice();
    if (device != nullptr && reachable(m_channel->m_nPreviewStatus)) {
        // A channel without a device skips this block. The list holds just this one channel and
        // replaces whatever list the device had before.
        device->queryChName(false);
        device->m_pushChannels = {m_channel};
    }
    *Msg() << ToastKind::Success << LoadStringFromID(225);
    VNLog::ModifyGroupChannelOperation(m_channel);
    emit doneRequest(kResultFinished, nullptr);
}
