#include "ItemNameTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QModelIndex>
#include <QToolTip>

namespace itemNameTip {

bool show(QHelpEvent* event, QAbstractItemView* view, const QModelIndex& index)
{
    if (event == nullptr || event->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid()) {
        return false;
    }
    const QString name = index.data(Qt::DisplayRole).toString();
    if (name.isEmpty()) {
        return false;
    }
    // Always rich text with the name escaped: names from devices and operators show as typed,
    // never as markup.
    QToolTip::showText(event->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(name.toHtmlEscaped()),
                       view);
    return true;
}

}  // namespace itemNameTip
