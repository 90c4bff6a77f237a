#pragma once

#include <QHeaderView>
#include <QRect>

class QCheckBox;

// A horizontal table header with a three-state check box in one section, which checks or
// unchecks every row of its table. It only shows and reports a state: the owner connects
// checkStateChange to the model's slot that sets the rows and the model's header state back
// to onCheckStateChangeToTable; neither side re-emits, so the pair does not loop.
class VNEquipmentHeadView : public QHeaderView
{
    Q_OBJECT
public:
    VNEquipmentHeadView(int section, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~VNEquipmentHeadView() override;

    // The box in header coordinates: 3 pixels right of the sections before it, 9 down, 13 x 13.
    QRect checkBoxRect(int section) const;
    int checkState() const { return m_nCheckState; }

signals:
    void checkStateChange(int state);

public slots:
    void onCheckStateChangeToTable(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_nCheckSection;
    QCheckBox* m_pCheckBox;
    int m_nCheckState = 0;
};
