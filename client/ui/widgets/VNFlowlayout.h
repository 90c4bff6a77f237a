#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Layout that places its items left to right and starts a new row when the next item would
// pass the right edge. Every item keeps its size hint; the height follows from the width. A
// hidden widget takes no place. With Qt::AlignHCenter in alignment() each row is centred.
class VNFlowlayout : public QLayout
{
public:
    VNFlowlayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    // Without a parent the spacings are always 20 across and 10 down.
    explicit VNFlowlayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~VNFlowlayout() override;

    void addItem(QLayoutItem *item) override;
    // Replaces the spacings given at construction (-1: the style's).
    void setSpacings(int horizontal, int vertical);
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QLayoutItem *takeAt(int index) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
};
