#pragma once

#include <QWidget>

// The live face-alarm list beside the grid's cells. For now an empty panel that the grid
// creates hidden and places: pinned beside the cells while m_nSolid is not 0, else floating
// over the grid's right edge.
class VNFaceAlarmReport : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 236;

    explicit VNFaceAlarmReport(QWidget* parent);

    // 0 floating (the state at start), not 0 pinned by the operator.
    int m_nSolid = 0;

signals:
    // The panel was pinned (not 0) or unpinned (0).
    void Adjustlayout(int Status);
    // The panel asks to be hidden.
    void HideFaceReport();
};
