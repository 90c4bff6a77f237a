/*
 * Paints the device table cells and answers the mouse over them, with centredRect and buttonRect
 * supplying the geometry to both sides, so a button is hit exactly where it was drawn. The view
 * sends events to editorEvent, which picks a handler by column. The button handlers record the
 * pointer position and press state, and the next paint turns these into a hovered or sunken look.
 * A click leaves the class as a signal that carries only the row number. The model roles decide
 * which buttons a row has and which are enabled, so painting and event handling must read the same
 * roles.
 */
#include "VNEquipmentDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSPushButton.h"
#include "VNAppSettings.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"

namespace {

// Applies to the connection status tip only; the button names in helpEvent are shown for Qt's
// default time.
constexpr int kToolTipMs = 5000;
// Indexed by the Button enum, so the order has to stay modify, remote, delete, upgrade.
constexpr int kButtonNameIds[] = {1201, 219, 39, 368};  // Edit, Remote Settings, Delete, Firmware Upgrade

QString svg(const char* name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
}

void styleTemplate(SSPushButton* button, const char* image)
{
    button->setBorderImage(svg(image), 3, 20, 6, 0);
}

// Any upgrade state other than 0 adds the fourth button. Upgrade is last in the enum, so leaving
// it out does not renumber the other three. Drawing, hit test and tool tip all loop to this count.
int buttonCount(int upgradeState)
{
    return upgradeState != 0 ? 4 : 3;
}

// A text that is not a number counts as 0.
int numberOf(const QJsonValue& value)
{
    // The number 3 and the text "3" both give 3. A missing key has an empty text and so gives 0 as
    // well.
    if (value.isDouble()) {
        return value.toInt();
    }
    return value.toString().toInt();
}

}  // namespace

// The template buttons get no parent, so nothing but the destructor frees them. The two status
// icons are loaded once here because paint needs one of them for each status cell it draws.
VNEquipmentDelegate::VNEquipmentDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_pP2PBtn(new QPushButton()),
      m_pStatusBtn(new QPushButton()),
      m_pModifyBtn(new SSPushButton()),
      m_pRemoteBtn(new SSPushButton()),
      m_pDeleteBtn(new SSPushButton()),
      m_pUpgradeBtn(new SSPushButton()),
      m_offlineIcon(svg("Equipmentmanagement/Offline")),
      m_onlineIcon(svg("Equipmentmanagement/Online"))
{
    // A style sheet can select the button by this name; no image is set for it here, unlike the
    // operation buttons.
    m_pP2PBtn->setObjectName(QStringLiteral("TableP2Pbtn"));
    m_pStatusBtn->setStyleSheet(QStringLiteral("background: transparent;"));
    styleTemplate(m_pModifyBtn, "Equipmentmanagement/Edit");
    styleTemplate(m_pRemoteBtn, "Equipmentmanagement/Setting");
    styleTemplate(m_pDeleteBtn, "Equipmentmanagement/delete");
    styleTemplate(m_pUpgradeBtn, "Equipmentmanagement/Upgrade");
}

VNEquipmentDelegate::~VNEquipmentDelegate()
{
    delete m_pP2PBtn;
    delete m_pStatusBtn;
    delete m_pModifyBtn;
    delete m_pRemoteBtn;
    delete m_pDeleteBtn;
    delete m_pUpgradeBtn;
}

// Integer halves round the margin: in a cell 100 wide and 40 high at the origin the button starts
// at x 37 and y 7. In a cell smaller than the button the margin turns negative and the button
// sticks out on both sides.
QRect VNEquipmentDelegate::centredRect(const QRect& cell)
{
    return QRect(cell.left() + (cell.width() - kButtonWidth) / 2, cell.top() + (cell.height() - kButtonHeight) / 2,
                 kButtonWidth, kButtonHeight);
}

// The group is centred as a whole, so its start depends on the upgrade state. In a cell 200 wide
// at x 0, three buttons take 85 pixels and start at 57, 87 and 117; four take 115 and start at 42,
// 72, 102 and 132. Callers must therefore pass the state of the same row for drawing and for hit
// tests.
QRect VNEquipmentDelegate::buttonRect(const QRect& cell, int i, int upgradeState)
{
    const int n = buttonCount(upgradeState);
    const int total = n * kButtonWidth + (n - 1) * kButtonSpacing;
    const int left = cell.left() + (cell.width() - total) / 2;
    return QRect(left + i * (kButtonWidth + kButtonSpacing), cell.top() + (cell.height() - kButtonHeight) / 2,
                 kButtonWidth, kButtonHeight);
}

// Without a settings object the modify button stays visible.
bool VNEquipmentDelegate::modifyHidden()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->m_bHideDeviceModify;
}

bool VNEquipmentDelegate::buttonAvailable(int i, const QModelIndex& index)
{
    // Modify depends on the setting alone, so it also works for a device that is offline.
    if (i == kModify) {
        return !modifyHidden();
    }
    // Both operations need the device online and a factory type of 0. Delete falls through to true
    // and is available in every row.
    if (i == kRemote || i == kUpgrade) {
        return index.data(VNEquipmentModel::kRoleOnline).toBool() &&
               index.data(VNEquipmentModel::kRoleFactoryType).toInt() == 0;
    }
    return true;
}

QString VNEquipmentDelegate::buttonName(int i)
{
    // The range check keeps the array access within its four entries; any other index gives an
    // empty name.
    return i >= kModify && i <= kUpgrade ? LoadStringFromID(kButtonNameIds[i]) : QString();
}

bool VNEquipmentDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Availability is not asked here, so a disabled button still shows its name. A point in the
    // gaps between the buttons, or in another column, goes on to the base class.
    if (event->type() == QEvent::ToolTip && index.column() == VNEquipmentModel::kColActions) {
        const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
        for (int i = 0; i < buttonCount(upgrade); ++i) {
            if (buttonRect(option.rect, i, upgrade).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), buttonName(i), view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// The two counters pass through numberOf and back to text, so a number, a numeric text and a
// missing value all reach the status text as digits.
QString VNEquipmentDelegate::statusText(const QJsonObject& status)
{
    return DeviceIteminfo::statusText(status.value(QStringLiteral("m_nConnStatus")).toInt(),
                                      QString::number(numberOf(status.value(QStringLiteral("loginlimitcount")))),
                                      QString::number(numberOf(status.value(QStringLiteral("times")))));
}

void VNEquipmentDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // A cell for which the model has no check state still gets a box, drawn unchecked because an
    // invalid value converts to 0. checkBoxEvent depends on this feature flag to find the box.
    if (index.column() == VNEquipmentModel::kColCheck) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
    // A name or address too wide for its cell keeps its start and end (the tool tip holds it):
    // one line, never wrapped at a blank and cut after its first word.
    option->textElideMode = Qt::ElideMiddle;
    option->features &= ~QStyleOptionViewItem::WrapText;
}

void VNEquipmentDelegate::paintButton(QPainter* painter, const QRect& rect, bool enabled, QWidget* widget,
                                      const QIcon& icon) const
{
    QStyleOptionButton button;
    button.rect = rect;
    button.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    // One position and one press state serve the whole table; the rectangle test picks out the
    // single button under the pointer. A disabled button takes neither look.
    if (enabled && rect.contains(m_mousePos)) {
        if (m_nPressState == 1) {
            button.state |= QStyle::State_Sunken;
        } else if (m_nPressState == 0) {
            button.state |= QStyle::State_MouseOver;
        }
    }
    if (!icon.isNull()) {
        button.icon = icon;
        button.iconSize = QSize(kButtonWidth, kButtonHeight);
    }
    widget->style()->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

void VNEquipmentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is const, so the focus flag is cleared on a copy. The base class draws the cell
    // first, and the buttons go on top of it.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    switch (index.column()) {
    case VNEquipmentModel::kColStatus: {
        const bool online = index.data(VNEquipmentModel::kRoleOnline).toBool();
        QStyleOptionButton button;
        button.rect = centredRect(option.rect);
        button.iconSize = QSize(kButtonWidth, kButtonHeight);
        // Without the enabled flag the style draws the offline icon in its disabled look.
        button.state = online ? QStyle::State_Enabled : QStyle::State_None;
        button.icon = online ? m_onlineIcon : m_offlineIcon;
        m_pStatusBtn->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pStatusBtn);
        break;
    }
    case VNEquipmentModel::kColP2p:
        // p2pEvent makes the same test, so a row without this button does not react to the mouse
        // there either.
        if (index.data(VNEquipmentModel::kRoleHasP2p).toBool()) {
            paintButton(painter, centredRect(option.rect), true, m_pP2PBtn);
        }
        break;
    case VNEquipmentModel::kColActions: {
        const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
        // All rows share one upgrade template, so its image is set again just before each use:
        // state 1 takes the "on" image, other nonzero states the plain one. Without this a row
        // would show the image of the row drawn before it.
        if (upgrade != 0) {
            styleTemplate(m_pUpgradeBtn, upgrade == 1 ? "Equipmentmanagement/Upgrade_on" : "Equipmentmanagement/Upgrade");
        }
        // Same order as the Button enum, since i indexes this array and is also passed to
        // buttonRect and buttonAvailable.
        SSPushButton* templates[] = {m_pModifyBtn, m_pRemoteBtn, m_pDeleteBtn, m_pUpgradeBtn};
        for (int i = 0; i < buttonCount(upgrade); ++i) {
            // A hidden modify button leaves its place empty. The others do not move up, which
            // matches buttonRect, as that knows nothing of the setting.
            if (i == kModify && modifyHidden()) {
                continue;
            }
            paintButton(painter, buttonRect(option.rect, i, upgrade), buttonAvailable(i, index), templates[i]);
        }
        break;
    }
    default:
        break;
    }
}

bool VNEquipmentDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (!(index.flags() & Qt::ItemIsEnabled)) {
        return false;
    }
    // Each event starts without the hand, and the handler sets it again if the pointer is over a
    // button. Otherwise the hand would remain after the pointer had left the button for another
    // part of the table.
    restoreCursor();
    switch (index.column()) {
    case VNEquipmentModel::kColCheck:
        if (index.flags() & Qt::ItemIsUserCheckable) {
            return checkBoxEvent(event, model, option, index);
        }
        return false;
    case VNEquipmentModel::kColStatus:
        return statusEvent(event, option, index);
    case VNEquipmentModel::kColP2p:
        return p2pEvent(event, option, index);
    case VNEquipmentModel::kColActions:
        return buttonsEvent(event, option, index);
    default:
        return false;
    }
}

// The box toggles on the press. The second press of a double click arrives as a different event
// type, so a double click toggles once.
bool VNEquipmentDelegate::checkBoxEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    // The style can place the indicator only if the option has the check feature, which
    // initStyleOption adds to this copy.
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    if (!box.contains(mouse->pos())) {
        return false;
    }
    // Anything but checked becomes checked, a partial state included. The result tells whether the
    // model accepted the change.
    const int state = index.data(Qt::CheckStateRole).toInt();
    return model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// The tip appears on a mouse move, without the usual tool tip delay. Moves with no button held
// arrive only while the view has mouse tracking on.
bool VNEquipmentDelegate::statusEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseMove) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!centredRect(option.rect).contains(mouse->pos())) {
        return false;
    }
    pointingCursor();
    const QJsonObject status = index.data(VNEquipmentModel::kRoleLoginStatus).toJsonObject();
    QToolTip::showText(mouse->globalPos(), statusText(status), const_cast<QWidget*>(option.widget), QRect(),
                       kToolTipMs);
    return true;
}

QMouseEvent* VNEquipmentDelegate::startButtonEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return nullptr;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    m_mousePos = mouse->pos();
    m_nPressState = -1;
    // Events count as handled by default; the handlers clear this for a press.
    m_bConsumed = true;
    return mouse;
}

bool VNEquipmentDelegate::p2pEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!index.data(VNEquipmentModel::kRoleHasP2p).toBool()) {
        return false;
    }
    QMouseEvent* mouse = startButtonEvent(event);
    if (mouse == nullptr) {
        return false;
    }
    const QEvent::Type type = event->type();
    const bool inside = centredRect(option.rect).contains(m_mousePos);
    if (type == QEvent::MouseButtonPress) {
        if (inside && mouse->button() == Qt::LeftButton) {
            m_nPressState = 1;
        }
        // The press is reported as not handled, which leaves it to the view's own press handling.
        m_bConsumed = false;
    } else if (type == QEvent::MouseButtonRelease) {
        if (inside && mouse->button() == Qt::LeftButton) {
            emit getP2PID(index.row());
        }
    } else if (inside) {
        pointingCursor();
        m_nPressState = 0;
    }
    return m_bConsumed;
}

bool VNEquipmentDelegate::buttonsEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QMouseEvent* mouse = startButtonEvent(event);
    if (mouse == nullptr) {
        return false;
    }
    const QEvent::Type type = event->type();
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    for (int i = 0; i < buttonCount(upgrade); ++i) {
        // An unavailable button is passed over here, so it gets no hand cursor, no hover look and
        // no click.
        if (!buttonAvailable(i, index)) {
            continue;
        }
        const bool inside = buttonRect(option.rect, i, upgrade).contains(m_mousePos);
        if (type == QEvent::MouseButtonPress) {
            // Delete is available in every row, so a press always comes through here and is
            // returned as not handled, wherever in the cell it falls.
            m_bConsumed = false;
            if (inside && mouse->button() == Qt::LeftButton) {
                m_nPressState = 1;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            if (inside && mouse->button() == Qt::LeftButton) {
                const int row = index.row();
                // The request may run a dialog that changes the rows: nothing of this
                // row is read afterwards.
                switch (i) {
                case kModify: emit ModifyInfo(row); break;
                case kRemote: emit RemoteInfo(row); break;
                case kDelete: emit deleteInfo(row); break;
                default: emit upgradeDev(row); break;
                }
                // Leaving at once keeps that rule, because another pass of the loop would read the
                // index again through buttonAvailable.
                return m_bConsumed;
            }
        } else if (inside) {
            pointingCursor();
            m_nPressState = 0;
        }
    }
    return m_bConsumed;
}

void VNEquipmentDelegate::restoreCursor()
{
    if (m_bCursorSet) {
        QApplication::restoreOverrideCursor();
        m_bCursorSet = false;
    }
}

// Qt keeps override cursors on a stack. The flag pairs one push with one pop; without it repeated
// moves over a button would pile up cursors that a single restore could not remove.
void VNEquipmentDelegate::pointingCursor()
{
    if (!m_bCursorSet) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_bCursorSet = true;
    }
}
