#pragma once

#include <QCheckBox>

// Check box whose state changes name the box that changed, so one slot can serve several.
class VnCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit VnCheckBox(const QString& text, QWidget* parent = nullptr);

signals:
    void stateChanged(VnCheckBox* sender, int state);

public slots:
    void stateChangedResponse(int state);
};
