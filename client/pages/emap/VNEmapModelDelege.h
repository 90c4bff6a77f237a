#pragma once

#include <QStyledItemDelegate>

// Draws the e-map page's tree: channels show their e-map icon (the tree's role 368), so a
// channel with a hot spot on some map shows its on-map icon; no focus frame is drawn. Long
// names are cut in the middle.
class VNEmapModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kEmapDecorationRole = Qt::UserRole + 112;

    explicit VNEmapModelDelege(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A name cut in the middle shows whole as the row's tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
