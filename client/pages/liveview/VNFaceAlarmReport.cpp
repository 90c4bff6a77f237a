/*
 * Lays out a pin button above a list that an installed factory makes, and runs the timer behind
 * the auto-hide. Leaving the floating panel starts the timer, entering it stops the timer, and its
 * expiry goes out as HideFaceReport without the panel hiding itself. The pin toggles m_nSolid,
 * which decides whether a leave counts, and reports the new state through Adjustlayout. The
 * factory must be installed before a panel is built, since the constructor is the one place that
 * calls it.
 */
#include "VNFaceAlarmReport.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPalette>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "LazyIconEngine.h"
#include "ResFun.h"
#include "XmlLanguage.h"

namespace {

constexpr int kTextAutoHide = 76;  // the pin's tool tip: "Auto hide"

VNFaceAlarmReport::ListFactory& listFactory()
{
    // One factory for all panels, built on first use, so it does not depend on the order of static
    // initialisation.
    static VNFaceAlarmReport::ListFactory factory;
    return factory;
}

// The theme draws the pin pictures as 20-pixel bitmaps only.
QIcon pinIcon(const char* name)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QString::fromLatin1(name)));
}

}  // namespace

void VNFaceAlarmReport::setListFactory(ListFactory factory)
{
    listFactory() = std::move(factory);
}

VNFaceAlarmReport::VNFaceAlarmReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VNFaceAlarmReport"));
    setWindowTitle(QStringLiteral("Form"));
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    m_pbtnFix = new QToolButton(this);
    m_pbtnFix->setObjectName(QStringLiteral("m_pbtnFix"));
    m_pbtnFix->setFixedSize(24, 24);
    m_pbtnFix->setToolTip(LoadStringFromID(kTextAutoHide));
    horizontalLayout->addWidget(m_pbtnFix);
    horizontalLayout->addStretch();
    verticalLayout->addLayout(horizontalLayout);
    if (listFactory()) {
        listWidget = listFactory()(this);
    }
    // Null without a factory and also when the factory returns null; the stretch then keeps the
    // pin row at the top.
    if (listWidget != nullptr) {
        listWidget->setObjectName(QStringLiteral("listWidget"));
        listWidget->setFixedWidth(kListWidth);
        verticalLayout->addWidget(listWidget);
    } else {
        verticalLayout->addStretch();
    }
    gridLayout->addLayout(verticalLayout, 0, 0);

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(213, 230, 239));
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);
    // The panel filters its own events, which is how Enter and Leave reach eventFilter().
    installEventFilter(this);

    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setSingleShot(true);
    m_pbtnFix->setIcon(pinIcon("Alarm/AutoHideDisable"));
    connect(m_pHideTimer, &QTimer::timeout, this, &VNFaceAlarmReport::HideFaceReport);
    connect(m_pbtnFix, &QToolButton::clicked, this, &VNFaceAlarmReport::SetSolidOrDynamic);
}

bool VNFaceAlarmReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::Enter) {
            m_pHideTimer->stop();
        } else if (event->type() == QEvent::Leave && m_nSolid == 0) {
            // Starting a running timer begins the delay anew, so each leave gets the full
            // m_autoHideMs.
            m_pHideTimer->start(m_autoHideMs);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VNFaceAlarmReport::SetSolidOrDynamic()
{
    // m_nSolid changes before Adjustlayout goes out, so a handler sees the new state. Unpinning
    // starts no timer; the next leave does.
    if (m_nSolid == 0) {
        m_pbtnFix->setIcon(pinIcon("Alarm/AutoHide"));
        m_nSolid = 1;
        // A pinned panel never hides itself.
        m_pHideTimer->stop();
        emit Adjustlayout(1);
    } else {
        m_pbtnFix->setIcon(pinIcon("Alarm/AutoHideDisable"));
        m_nSolid = 0;
        emit Adjustlayout(0);
    }
}
