#pragma once

#include <QWidget>

// On/off switch drawn from two pictures: the off picture while unchecked, the on picture
// while checked. Any mouse press toggles it. Assistive technology reads it as a check box
// with its accessible name and checked state.
class VNSwitchControl : public QWidget
{
    Q_OBJECT

public:
    explicit VNSwitchControl(QWidget *parent = nullptr);
    ~VNSwitchControl() override;

    void setImage(const QString &offImage, const QString &onImage);
    void setChecked(bool checked, bool notify = true);
    bool isChecked() const { return m_bChecked; }

signals:
    void checkedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Tells assistive technology that the checked state changed.
    void announceState();

    bool m_bChecked = false;
    QString m_offImage;
    QString m_onImage;
};
