#pragma once

#include <QLabel>
#include <QString>

// One alarm light beside a hot spot: a label that switches between the icon of its alarm
// type and nothing every 500 ms while its alarm is on. Owned by its map object widget.
// Every light of the process blinks on one shared beat.
class VNLabelForAlarm : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 500;

    explicit VNLabelForAlarm(QWidget* parent = nullptr);
    ~VNLabelForAlarm() override;

    // true starts the blinking, false stops it (the pixmap stays as it is).
    void timerStart(bool start);
    // The themed picture of the alarm type; empty for types without one.
    QString getPngPathByType() const;
    static QString pngPathForType(int type);
    void setAlarmType(int type) { m_nAlarmType = type; }
    int alarmType() const { return m_nAlarmType; }
    bool isBlinking() const;

    // The beat's interval; tests shorten it. Never below 1 ms.
    static int blinkMs();
    static void setBlinkMsForTests(int ms);

private:
    void blink();
    static void onBeat();

    int m_nAlarmType = 0;
    // When the light last started, on the beat's clock: a beat within half an interval of
    // it is skipped, so a light stays lit for at least half a beat first.
    qint64 m_startedMs = 0;
};
