/*
 * Paints the icon and button cells of the channel table and handles the mouse in its check and
 * button columns. editorEvent sends button-column events to OperateEvent, which stores the pointer
 * position and press state that paint later reads to choose the button's look. That state is kept
 * once for the whole table, not per row, so the position decides which cell shows it. Check boxes
 * go through initStyleOption both when painted and when hit-tested.
 */
#include "ModelTablePushbuttonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "LazyIconEngine.h"
#include "ResFun.h"
#include "SSPushButton.h"
#include "vnDevTableModel.h"
#include "vnItemData.h"

namespace {
QString themedPath(const char* name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
}

QIcon themed(const char* name)
{
    return LazyIconEngine::fromFile(themedPath(name));
}
}  // namespace

ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate(int checkColumn, QObject* parent)
    : QStyledItemDelegate(parent),
      m_nCheckColumn(checkColumn),
      m_offline(themed("Equipmentmanagement/Offline")),
      m_online(themed("Equipmentmanagement/Online")),
      m_recordEmpty(themed("Equipmentmanagement/RecordEmpty")),
      m_record(themed("Equipmentmanagement/Record")),
      m_pEditBtn(std::make_unique<SSPushButton>())
{
    // The picture is a strip of four 20-pixel frames (normal, hover, pressed, disabled).
    m_pEditBtn->setBorderImage(themedPath("Equipmentmanagement/Edit"), 3, kButtonSize, 6, 0);
}

ModelTablePushbuttonDelegate::~ModelTablePushbuttonDelegate() = default;

// Centres the square with integer division: a 51 x 30 cell at (0, 0) gives left (51 - 20) / 2 = 15
// and top 5. Painting and mouse handling both use this rectangle and so agree.
QRect ModelTablePushbuttonDelegate::buttonRect(const QRect& cell)
{
    return QRect(cell.left() + (cell.width() - kButtonSize) / 2, cell.top() + (cell.height() - kButtonSize) / 2,
                 kButtonSize, kButtonSize);
}

void ModelTablePushbuttonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    // Without this the base class would draw a focus frame around the current cell.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QRect box = buttonRect(option.rect);
    if (index.column() == kColButtons) {
        QStyleOptionButton button;
        button.rect = box;
        button.state = QStyle::State_Enabled;
        // Only the cell whose button lies under the last pointer position passes this test. A
        // press value other than 1 shows as hover, so after a release inside the box the button
        // looks hovered again.
        if (box.contains(m_lastPos)) {
            button.state |= m_nPressed == 1 ? QStyle::State_Sunken : QStyle::State_MouseOver;
        }
        m_pEditBtn->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pEditBtn.get());
        return;
    }
    QIcon icon;
    if (index.column() == kColOnline) {
        icon = index.data(vnDevTableModel::kRoleLocalRecording).toBool() ? m_online : m_offline;
    } else if (index.column() == kColRecord) {
        icon = index.data(vnDevTableModel::kRoleRecordState).toBool() ? m_record : m_recordEmpty;
    } else {
        return;
    }
    QStyleOptionButton button;
    button.rect = box;
    button.icon = icon;
    button.iconSize = box.size();
    button.state = QStyle::State_Enabled;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

void ModelTablePushbuttonDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option != nullptr && index.column() == m_nCheckColumn &&
        vnDevTableModel::getProxySourceModel(index.model()) != nullptr) {
        // Set before the base call, so the node's state gives the cell a box even where the model
        // has no CheckStateRole value; a valid value from the model replaces it in the base class.
        if (vnItemData* node = vnDevTableModel::getProxySourceModel(index.model())->objectPointFromIndex(index)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = node->getTableCheckState();
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
    // The check column is as narrow as its box.
    if (option != nullptr && (option->features & QStyleOptionViewItem::HasCheckIndicator)) {
        // Has to follow the base call, which fills the text from the model.
        option->text.clear();
    }
}

bool ModelTablePushbuttonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (model == nullptr || !(model->flags(index) & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled)) {
        return false;
    }
    if (index.column() == m_nCheckColumn && (model->flags(index) & Qt::ItemIsUserCheckable) &&
        event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QStyleOptionViewItem drawn(option);
        // Fills the option as for painting, so the style returns the rectangle of the box actually
        // drawn, and checkState below is the state on screen.
        initStyleOption(&drawn, index);
        const QRect box = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, option.widget);
        if (mouse->button() == Qt::LeftButton && box.contains(mouse->pos())) {
            // 0 and 2 are Qt::Unchecked and Qt::Checked. A partly checked box is not equal to
            // Checked and so becomes checked.
            model->setData(index, drawn.checkState == Qt::Checked ? 0 : 2, Qt::CheckStateRole);
            return true;
        }
    }
    if (index.column() == kColButtons) {
        return OperateEvent(event, option, index);
    }
    return false;
}

bool ModelTablePushbuttonDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option,
                                                const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Starts every handled event from -1; then 1 means a left press in the box and 0 a move over
    // it. A move after a press therefore ends the sunken look, even inside the box.
    m_nPressed = -1;
    m_lastPos = mouse->pos();
    bool inButtons = true;
    const QRect box = buttonRect(option.rect);
    if (type == QEvent::MouseButtonPress) {
        // A press is reported as not handled, even on the button, whereas moves and releases in
        // this column are reported as handled wherever they fall in the cell.
        inButtons = false;
        if (mouse->button() == Qt::LeftButton && box.contains(mouse->pos())) {
            m_nPressed = 1;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (mouse->button() == Qt::LeftButton && box.contains(mouse->pos())) {
            // This is the row of the view's model, possibly a sorted one, so the receiver has to
            // map it before it asks the table model.
            emit ModifyChnRow(index.row());
        }
    } else if (box.contains(mouse->pos())) {
        m_nPressed = 0;
    }
    return inButtons;
}
