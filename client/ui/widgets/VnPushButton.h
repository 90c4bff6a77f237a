#pragma once

#include <QPushButton>
#include <QSize>
#include <QString>

class QVariant;

// A flat push button whose whole look is one sprite of three frames side by side: normal,
// hovered and pressed. A state machine driven by the button's own enter, leave, press and
// release events shows one frame at a time by setting the frames' opacities o1, o2, o3.
class VnPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double o1 READ o1 WRITE setO1)
    Q_PROPERTY(double o2 READ o2 WRITE setO2)
    Q_PROPERTY(double o3 READ o3 WRITE setO3)

public:
    explicit VnPushButton(QWidget* parent = nullptr);
    VnPushButton(const QString& name, const QSize& size, QWidget* parent = nullptr);
    ~VnPushButton() override;

    // Frame size and sprite path; a non-empty toolTip replaces the current one.
    void setResName(const QString& name, const QSize& size, const QString& toolTip);
    // Sprite path with count frames side by side (count of 1 or more; others are refused).
    void setResName(const QString& name, int count);

    void CreateStateMachine();

    double o1() const { return m_o1; }
    double o2() const { return m_o2; }
    double o3() const { return m_o3; }
    void setO1(double value) { m_o1 = value; }
    void setO2(double value) { m_o2 = value; }
    void setO3(double value) { m_o3 = value; }

    QString resName() const { return m_resName; }
    QSize frameSize() const { return m_frameSize; }

    static constexpr int kFrameCount = 3;

public slots:
    void onAnimationChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_o1 = 1.0;
    double m_o2 = 0.0;
    double m_o3 = 0.0;
    QString m_resName;
    QSize m_frameSize;
};
