#include "VNLabelForAlarm.h"

#include <QPixmap>
#include <QTimer>

#include "ResFun.h"

namespace {
int s_blinkMs = VNLabelForAlarm::kBlinkMs;
}

VNLabelForAlarm::VNLabelForAlarm(QWidget* parent) : QLabel(parent)
{
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(s_blinkMs);
    connect(m_pTimer, &QTimer::timeout, this, &VNLabelForAlarm::blink);
}

void VNLabelForAlarm::setBlinkMsForTests(int ms)
{
    s_blinkMs = qMax(1, ms);
}

void VNLabelForAlarm::timerStart(bool start)
{
    if (start) {
        m_pTimer->start();
    } else {
        m_pTimer->stop();
    }
}

bool VNLabelForAlarm::isBlinking() const
{
    return m_pTimer->isActive();
}

QString VNLabelForAlarm::pngPathForType(int type)
{
    const char* name = nullptr;
    switch (type) {
    case 0: name = "emap/emap-alarm-motion"; break;
    case 1: name = "emap/emap-alarm-io"; break;
    case 5: name = "model/PID"; break;
    case 6: name = "model/LCD"; break;
    case 7: name = "model/SOD"; break;
    case 8: name = "emap/emap-alarm-PIR"; break;
    case 9: name = "emap/emap-alarm-covered"; break;
    case 10: name = "model/PD"; break;
    case 11: name = "model/FD"; break;
    case 12: name = "model/CC"; break;
    default: return QString();
    }
    return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
}

QString VNLabelForAlarm::getPngPathByType() const
{
    return pngPathForType(m_nAlarmType);
}

void VNLabelForAlarm::blink()
{
    const QPixmap* shown = pixmap();
    if (shown != nullptr && shown->isNull()) {
        setPixmap(QPixmap(getPngPathByType()));
    } else {
        setPixmap(QPixmap());
    }
}
