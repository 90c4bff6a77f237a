#pragma once

#include <QFrame>

class QCheckBox;

// The alarm panel's filter bar: six kind boxes, all checked at start. Box 4 is never shown.
// Which boxes show under a device login depends on the device's kinds of alarm.
class Widget_StatusBottom : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kBoxes = 6;

    explicit Widget_StatusBottom(QWidget* parent = nullptr);

    // The box at a position from 1 to 6; null outside.
    QCheckBox* box(int position) const;

private:
    void applyLogin();

    QCheckBox* m_pBoxes[kBoxes] = {};
};
