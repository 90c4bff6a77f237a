/*
 * Walks the model depth first through rowCount, index and data and joins sibling texts with
 * commas, so one string comparison checks a tree's names, order and nesting.
 */
#include "ViewTreeText.h"

#include <QAbstractItemModel>

namespace viewtest {

QString TreeText(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        QString text = child.data().toString();
        // The mark makes the caller's comparison fail and shows at which node.
        if (model.parent(child) != parent) {
            text += QStringLiteral("!parent");
        }
        if (model.rowCount(child) > 0) {
            text += QLatin1Char('(') + TreeText(model, child) + QLatin1Char(')');
        }
        parts << text;
    }
    return parts.join(QLatin1Char(','));
}

}  // namespace viewtest
