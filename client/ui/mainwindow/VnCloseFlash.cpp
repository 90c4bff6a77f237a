/*
 * Holds a splash on screen at shut-down until the worker threads have ended. The constructor
 * builds the form, takes one clock reading as the start time and starts a repeating timer. Each
 * tick runs checkThreadexit(), which asks the probes and compares the clock with that start.
 * Picture, animation, logo and layout come from the static helpers of VnSplashScreen.
 */
#include "VnCloseFlash.h"

#include "DataBaseWrap.h"
#include "DiskThreadWrap.h"
#include "LocalRecOperatModel.h"
#include "VnSplashScreen.h"
#include "XmlLanguage.h"
#include "vnDiskWorkThreadWrap.h"
#include "vnLocalDiskMng.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMovie>
#include <QSvgWidget>
#include <QTimer>

namespace {
constexpr int kClosingTextId = 1048;
constexpr int kFormWidth = 598;
constexpr int kFormHeight = 366;
} // namespace

VnCloseFlash::VnCloseFlash(QWidget* parent)
    : VnCloseFlash(defaultWorkers(),
                   [timer = std::make_shared<QElapsedTimer>()]() {
                       // The first call starts the timer and returns about 0, so the constructor's
                       // own reading becomes the zero point. Copies of this clock share the timer
                       // and count from the same start.
                       if (!timer->isValid()) {
                           timer->start();
                       }
                       return timer->elapsed();
                   },
                   parent)
{
}

VnCloseFlash::VnCloseFlash(QList<WorkerProbe> workers, Clock clock, QWidget* parent)
    : QFrame(parent), m_pForm(new Form), m_workers(std::move(workers)), m_clock(std::move(clock))
{
    setupForm();
    setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);

    if (VnSplashScreen::showsLogo()) {
        m_pLogo = new QSvgWidget(this);
        m_pLogo->load(VnSplashScreen::logoUrl());
    }
    setLayout(VnSplashScreen::createSplashLayout(m_pLogo, m_pForm->m_LabText, m_pForm->m_LabGif));
    m_pForm->m_LabText->setText(LoadStringFromID(kClosingTextId));

    auto* movie = new QMovie(VnSplashScreen::animationUrl(), QByteArray(), m_pForm->m_LabGif);
    m_pForm->m_LabGif->setMovie(movie);
    movie->start();

    m_pTimer.reset(new QTimer);
    connect(m_pTimer.get(), &QTimer::timeout, this, &VnCloseFlash::checkThreadexit);
    m_pTimer->setInterval(kPollIntervalMs);
    m_startMs = m_clock();
    m_pTimer->start();

    // Replaces the name given by setupForm(). A QLabel is a QFrame too, so a style rule without
    // this name would also draw the picture behind both labels.
    setObjectName(QStringLiteral("myframe"));
    setStyleSheet(QStringLiteral("QFrame#myframe{border-image: url(%1);}").arg(VnSplashScreen::pictureUrl()));
}

VnCloseFlash::~VnCloseFlash() = default;

QList<VnCloseFlash::WorkerProbe> VnCloseFlash::defaultWorkers()
{
    return {[] {
                const DataBaseWrap* database = DataBaseWrap::getDbWrap();
                return database != nullptr && database->isDataThreadWork();
            },
            [] { return LocalRecOperatModel::getLocalReModel()->isRecordThreadRunning(); },
            [] { return vnLocalDiskMng::m_pThreadWrap != nullptr && vnLocalDiskMng::m_pThreadWrap->isThreadRun(); },
            [] {
                const DiskThreadWrap* disk = DiskThreadWrap::getDkWrap(false);
                return disk != nullptr && disk->isThreadWork();
            }};
}

int VnCloseFlash::pollIntervalMs() const
{
    return m_pTimer->interval();
}

void VnCloseFlash::setupForm()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("VnCloseFlash"));
    }
    resize(kFormWidth, kFormHeight);
    m_pForm->m_LabText = new QLabel(this);
    m_pForm->m_LabText->setObjectName(QStringLiteral("m_LabText"));
    m_pForm->m_LabText->setGeometry(57, 11, 16, 16);
    m_pForm->m_LabGif = new QLabel(this);
    m_pForm->m_LabGif->setObjectName(QStringLiteral("m_LabGif"));
    m_pForm->m_LabGif->setGeometry(57, 31, 16, 16);
    setWindowTitle(QCoreApplication::translate("VnCloseFlash", "Form"));
}

void VnCloseFlash::checkThreadexit()
{
    if (m_bClosed) {
        return;
    }
    bool running = false;
    for (const WorkerProbe& worker : qAsConst(m_workers)) {
        // Every worker is asked on every poll, whatever the others answered.
        if (worker && worker()) {
            running = true;
        }
    }
    // The limit is strict. With a start of 0 and idle workers, a poll at 3000 ms still waits and
    // the one at 3200 ms closes; a worker busy until 5100 ms holds the window until the poll at
    // 5200 ms.
    if (running || m_clock() - m_startMs <= kMinimumShowMs) {
        return;
    }
    // The shut-down follows closeMain(); a second one would run it again.
    m_pTimer->stop();
    // Set before the signal, so that a slot which leads back into this method finds it closed and
    // cannot emit again.
    m_bClosed = true;
    emit closeMain();
    close();
}
