#pragma once

#include <QComboBox>

// Combo box whose highlighted text is black in every colour group, to stay readable on the
// application's light highlight.
class VNXPComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit VNXPComboBox(QWidget* parent = nullptr);
};
