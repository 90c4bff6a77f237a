#pragma once

#include <QPoint>
#include <QTreeView>

class QSortFilterProxyModel;

// The channel tree of the e-map page. A channel dragged from it onto the shown map becomes a
// hot spot; a channel that already has a hot spot on the shown map is not dragged.
class VNEmapTreeView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 21;
    static constexpr int kDragPictureSize = 44;

    explicit VNEmapTreeView(QWidget* parent = nullptr);

    void setProxyModel(QSortFilterProxyModel* proxy);
    // The page; kept only.
    void setParent1(QWidget* page);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QSortFilterProxyModel* m_pProxy = nullptr;
    QWidget* m_pPage = nullptr;
    QPoint m_pressPos;
};
