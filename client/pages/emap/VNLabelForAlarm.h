#pragma once

#include <QLabel>
#include <QString>

class QTimer;

// One alarm light beside a hot spot: a label that switches between the icon of its alarm
// type and nothing every 500 ms while its alarm is on. Owned by its map object widget.
class VNLabelForAlarm : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 500;

    explicit VNLabelForAlarm(QWidget* parent = nullptr);

    // true starts the blinking, false stops it (the pixmap stays as it is).
    void timerStart(bool start);
    // The themed picture of the alarm type; empty for types without one.
    QString getPngPathByType() const;
    static QString pngPathForType(int type);
    void setAlarmType(int type) { m_nAlarmType = type; }
    int alarmType() const { return m_nAlarmType; }
    bool isBlinking() const;
    QTimer* blinkTimer() const { return m_pTimer; }

    // The blink interval of labels made from now on; tests shorten it. Never below 1 ms.
    static void setBlinkMsForTests(int ms);

private slots:
    void blink();

private:
    QTimer* m_pTimer = nullptr;
    int m_nAlarmType = 0;
};
