#include "VNLabelForAlarm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "ResFun.h"

namespace {
int s_blinkMs = VNLabelForAlarm::kBlinkMs;

// Lights that change in the same pass of the event loop are painted in one pass of their
// window. On timers of their own, each light brought a pass of its own, which repainted every
// hot spot overlapping it as well: on a crowded map several paints per light and blink.
struct Beat {
    QPointer<QTimer> timer;
    QElapsedTimer clock;
    QSet<VNLabelForAlarm*> lights;
};

Beat& beat()
{
    static Beat shared;
    return shared;
}
}  // namespace

VNLabelForAlarm::VNLabelForAlarm(QWidget* parent) : QLabel(parent) {}

VNLabelForAlarm::~VNLabelForAlarm()
{
    timerStart(false);
}

int VNLabelForAlarm::blinkMs()
{
    return s_blinkMs;
}

void VNLabelForAlarm::setBlinkMsForTests(int ms)
{
    s_blinkMs = qMax(1, ms);
    if (beat().timer != nullptr) beat().timer->setInterval(s_blinkMs);
}

void VNLabelForAlarm::timerStart(bool start)
{
    Beat& shared = beat();
    if (!start) {
        shared.lights.remove(this);
        if (shared.lights.isEmpty() && shared.timer != nullptr) shared.timer->stop();
        return;
    }
    if (shared.timer == nullptr) {
        // Owned by the application, so that it goes with it.
        shared.timer = new QTimer(QCoreApplication::instance());
        shared.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(shared.timer, &QTimer::timeout, &VNLabelForAlarm::onBeat);
        shared.clock.start();
    }
    shared.timer->setInterval(s_blinkMs);
    m_startedMs = shared.clock.elapsed();
    shared.lights.insert(this);
    if (!shared.timer->isActive()) shared.timer->start();
}

bool VNLabelForAlarm::isBlinking() const
{
    return beat().lights.contains(const_cast<VNLabelForAlarm*>(this));
}

void VNLabelForAlarm::onBeat()
{
    Beat& shared = beat();
    const qint64 now = shared.clock.elapsed();
    // A light may stop (and so leave the set) while the others switch.
    const QList<VNLabelForAlarm*> lights = shared.lights.values();
    for (VNLabelForAlarm* light : lights) {
        if (!shared.lights.contains(light) || now - light->m_startedMs < s_blinkMs / 2) continue;
        light->blink();
    }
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
