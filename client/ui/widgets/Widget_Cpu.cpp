/*
 * A one-second timer drives both halves of the widget: it rewrites the time and date labels from
 * the clock, and it takes a tick sample whose distance from the one before becomes the load on the
 * bar. Samples pass from the sampler through takeSample into m_current, and computeUsage turns two
 * of them into a percentage, since the counters are running totals and one sample alone gives no
 * load. Hovering fills the tooltip from a login provider that the instances share. The sampler and
 * the clock must be in place before Init, which calls both.
 */
#include "Widget_Cpu.h"

#include "XmlLanguage.h"
#include "Model_ServiceLocator.h"
#include "VnCpuToolTip.h"
#include "myProgressBar1.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <limits>

namespace {
constexpr int kCpuCaption = 670;
constexpr int kDeviceCaption = 65;
constexpr int kUserCaption = 303;
constexpr int kDeviceTypeCaption = 69;
constexpr int kUserTypeCaption = 671;
constexpr int kUserTypeOperator = 718;
constexpr int kUserTypeOther = 673;
constexpr int kUserTypeAdmin = 672;
constexpr int kToolTipInset = 5;
constexpr int kBarSpacing = 3;
// More ticks than this between two one-second samples can only come from a garbled source.
constexpr quint64 kMaxTicksPerSample = quint64(1) << 48;
constexpr qint64 kMaxProcStatLine = 4096;

// Returns a reference, so the setter and the tooltip work on the same object. A function-local
// static is built on the first call, so installing a provider does not depend on the order of
// static initialisation.
Widget_Cpu::LoginInfoProvider &loginInfoProvider()
{
    static Widget_Cpu::LoginInfoProvider provider;
    return provider;
}

// Compares a with max - b because a + b would already have wrapped by the time it could be tested.
// On overflow *sum is left as it was.
bool addChecked(quint64 a, quint64 b, quint64 *sum)
{
    if (a > std::numeric_limits<quint64>::max() - b)
        return false;
    *sum = a + b;
    return true;
}

// Two-decimal percentage of d in total, truncated.
double share(quint64 d, quint64 total)
{
    // With d = 1 and total = 3, whole is 33, the remainder 1 gives 100 / 3 = 33 hundredths, and
    // the result is 33.33. The caller must rule out total 0 and keep the counts small enough for
    // the multiplications by 100; computeUsage does both.
    const quint64 whole = 100 * d / total;
    const quint64 hundredths = ((100 * d) % total) * 100 / total;
    return double(whole) + double(hundredths) / 100.0;
}
} // namespace

Widget_Cpu::Widget_Cpu(QWidget *parent, Sampler sampler, Clock clock)
    : QFrame(parent)
    , m_sampler(std::move(sampler))
    , m_clock(std::move(clock))
{
    // An empty std::function throws when called, so missing arguments are replaced here, before
    // Init makes the first calls.
    if (!m_sampler)
        m_sampler = [](CpuTicks *ticks) {
            return readProcStat(QStringLiteral("/proc/stat"), ticks);
        };
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    // setupUi creates the labels and the main layout that Init then fills, styles and extends, so
    // the two cannot change places.
    setupUi();
    Init();
    m_pCpuLabel->setText(LoadStringFromID(kCpuCaption));
}

Widget_Cpu::~Widget_Cpu() = default;

void Widget_Cpu::setLoginInfoProvider(LoginInfoProvider provider)
{
    loginInfoProvider() = std::move(provider);
}

void Widget_Cpu::setupUi()
{
    setObjectName(QStringLiteral("Widget_Cpu"));
    setWindowTitle(QStringLiteral("Form"));
    resize(220, 38);
    setMinimumSize(220, 38);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    QFont font(QStringLiteral("Arial"), 10);
    font.setWeight(QFont::Normal);

    m_pMainLayout = new QHBoxLayout(this);
    m_pMainLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pMainLayout->setSpacing(4);
    m_pMainLayout->setContentsMargins(0, 3, 3, 3);

    auto *clockLayout = new QHBoxLayout();
    clockLayout->setObjectName(QStringLiteral("horizontalLayout"));
    clockLayout->setSpacing(5);

    m_pLbTime = new QLabel(this);
    m_pLbTime->setObjectName(QStringLiteral("m_pLbTime"));
    m_pLbTime->setMinimumSize(50, 17);
    m_pLbTime->setFont(font);
    m_pLbTime->setAlignment(Qt::AlignCenter);
    clockLayout->addWidget(m_pLbTime);

    m_pLbDate = new QLabel(this);
    m_pLbDate->setObjectName(QStringLiteral("m_pLbDate"));
    m_pLbDate->setMinimumSize(76, 17);
    m_pLbDate->setMaximumSize(76, 17);
    m_pLbDate->setFont(font);
    m_pLbDate->setAlignment(Qt::AlignCenter);
    clockLayout->addWidget(m_pLbDate);
    m_pMainLayout->addLayout(clockLayout);

    m_pCpuLabel = new QLabel(this);
    m_pCpuLabel->setObjectName(QStringLiteral("Cpu_label"));
    m_pCpuLabel->setFont(font);
    m_pMainLayout->addWidget(m_pCpuLabel);
}

void Widget_Cpu::Init()
{
    // Fills the labels at once; otherwise they would stay blank until the first timeout.
    xytimerUpDate();

    m_pBar = new myProgressBar1(this);
    m_pBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBar->setVisible(true);
    m_pMainLayout->addSpacing(kBarSpacing);
    m_pMainLayout->addWidget(m_pBar);

    m_pToolTip = new VnCpuToolTip(this);
    m_pToolTip->hide();

    m_pLbTime->setStyleSheet(QStringLiteral("QLabel{font:10px;}"));
    m_pLbDate->setStyleSheet(QStringLiteral("QLabel{font:11px;}"));
    m_pCpuLabel->setStyleSheet(QStringLiteral("QLabel{font:12px;}"));

    // The first sample is the base of the first load value, one tick later.
    m_haveSample = takeSample();

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &Widget_Cpu::xytimerUpDate);
    connect(m_pTimer, &QTimer::timeout, this, &Widget_Cpu::cpuUpDate);
    m_pTimer->start(kTickMs);
}

void Widget_Cpu::xytimerUpDate()
{
    const QDateTime now = m_clock();
    m_pLbTime->setText(now.toString(QStringLiteral("hh:mm:ss")));
    m_pLbDate->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
}

bool Widget_Cpu::takeSample()
{
    // The sampler writes to a local, so a failed reading leaves the last good sample in m_current.
    CpuTicks ticks;
    if (!m_sampler(&ticks)) {
        qDebug() << "Error reading processor statistics";
        return false;
    }
    m_current = ticks;
    return true;
}

void Widget_Cpu::cpuUpDate()
{
    // Copied first because takeSample overwrites m_current. When sampling fails the old base
    // stays, and the next load simply covers a longer interval.
    const CpuTicks before = m_current;
    if (!takeSample())
        return;
    // If no sample has succeeded yet, m_current still held zeros, and a difference from zero would
    // be the average since the counters began. Such a first success therefore only becomes the
    // base for the next tick.
    const bool hadSample = m_haveSample;
    m_haveSample = true;
    m_previous = before;
    if (!hadSample)
        return;

    quint64 value = 0;
    // A refused pair leaves m_usage and the bar at their last values, while the new sample already
    // stands as the base of the next comparison.
    if (!computeUsage(m_previous, m_current, &value))
        return;
    m_usage = value;
    if (value > 100)
        return;
    m_pBar->setValue(double(value));
}

bool Widget_Cpu::computeUsage(const CpuTicks &previous, const CpuTicks &current,
                              quint64 *usage)
{
    // The differences are unsigned, so a counter that went back by one would otherwise turn into a
    // number near 2^64.
    if (current.busy < previous.busy || current.system < previous.system
        || current.idle < previous.idle)
        return false;
    const quint64 busy = current.busy - previous.busy;
    const quint64 system = current.system - previous.system;
    const quint64 idle = current.idle - previous.idle;
    // This limit also keeps the sum of the three and the hundredfold products in share within 64
    // bits.
    if (busy > kMaxTicksPerSample || system > kMaxTicksPerSample || idle > kMaxTicksPerSample)
        return false;
    // One tick each of busy, system and idle gives total 3 and shares of 33.33 and 33.33; adding
    // 0.5 makes 67.16, which is cut to 67.
    const quint64 total = busy + system + idle;
    if (total == 0)
        return false;
    *usage = quint64(share(busy, total) + share(system, total) + 0.5);
    return true;
}

bool Widget_Cpu::parseProcStat(const QByteArray &text, CpuTicks *ticks)
{
    for (const QByteArray &line : text.split('\n')) {
        // The aggregate line may have several spaces after "cpu"; simplified folds them, as split
        // would otherwise yield empty fields. The whole first field is compared, so per-core rows
        // such as "cpu0" are passed over.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields.first() != "cpu")
            continue;
        // user nice system idle [iowait irq softirq ...]; older kernels stop after idle.
        quint64 v[7] = {};
        // Leaves out the label, so count is the number of counters.
        const int count = fields.size() - 1;
        if (count < 4)
            return false;
        // Counters that the row lacks stay 0 in v, and those after the seventh are ignored.
        for (int i = 0; i < 7 && i < count; ++i) {
            const QByteArray &f = fields.at(i + 1);
            bool ok = false;
            v[i] = f.toULongLong(&ok);
            // A sign is refused by hand, so the result does not hang on whether the conversion
            // would accept one.
            if (!ok || f.startsWith('+') || f.startsWith('-'))
                return false;
        }
        // The row "cpu 10 2 5 80 3 1 1" gives busy 10 + 2 = 12, system 5 + 1 + 1 = 7 and idle 80 +
        // 3 = 83. The sums go to a local first, so an overflow in a later one leaves *ticks
        // untouched.
        CpuTicks out;
        quint64 sys = 0;
        if (!addChecked(v[0], v[1], &out.busy) || !addChecked(v[2], v[5], &sys)
            || !addChecked(sys, v[6], &out.system) || !addChecked(v[3], v[4], &out.idle))
            return false;
        *ticks = out;
        return true;
    }
    return false;
}

bool Widget_Cpu::readProcStat(const QString &path, CpuTicks *ticks)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The aggregate line comes first; a bounded read keeps a strange file from being
    // swallowed whole.
    return parseProcStat(file.read(kMaxProcStatLine), ticks);
}

bool Widget_Cpu::isToolTipShow() const
{
    // isHidden reflects the tooltip's own show or hide state, whereas isVisible would also depend
    // on its ancestors.
    return !m_pToolTip->isHidden();
}

QString Widget_Cpu::getStringDevType(int type)
{
    // 5 has no name here and takes the default, like other unlisted values.
    switch (type) {
    case 0: return QStringLiteral("DVR");
    case 1: return QStringLiteral("MVR");
    case 2: return QStringLiteral("INTEL");
    case 3: return QStringLiteral("NVR");
    case 4: return QStringLiteral("IPC");
    case 6: return QStringLiteral("HDVR");
    default: return QStringLiteral("Unknow");
    }
}

void Widget_Cpu::enterEvent(QEvent *event)
{
    // Asked afresh on each hover, so the tooltip follows a changed login. Without a provider the
    // defaults remain: empty texts and type 0.
    LoginInfo info;
    if (loginInfoProvider())
        info = loginInfoProvider()();
    else
        qDebug() << "Widget_Cpu: no login information provider installed";

    const QString colon = QStringLiteral(":");
    // A nonzero login type selects the device facts, zero the user facts.
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        const QString address = info.deviceLoginMode == 0 ? info.deviceAddress : info.deviceId;
        m_pToolTip->setTexts(LoadStringFromID(kDeviceCaption) + colon,
                             LoadStringFromID(kDeviceTypeCaption), address,
                             getStringDevType(info.deviceType), info.deviceLoginTime);
    } else {
        int typeId = kUserTypeAdmin;
        if (info.userType == 1)
            typeId = kUserTypeOperator;
        else if (info.userType != 0)
            typeId = kUserTypeOther;
        m_pToolTip->setTexts(LoadStringFromID(kUserCaption) + colon,
                             LoadStringFromID(kUserTypeCaption), info.userName,
                             LoadStringFromID(typeId), info.userLoginTime);
    }

    // The tooltip is placed in screen coordinates and overlaps the widget's lower edge by the
    // inset. For a 220 x 38 widget at (1000, 10) it starts at (995, 43) and is 225 wide.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_pToolTip->setGeometry(topLeft.x() - kToolTipInset, topLeft.y() + height() - kToolTipInset,
                            width() + kToolTipInset, m_pToolTip->height());
    m_pToolTip->show();
    QFrame::enterEvent(event);
}

void Widget_Cpu::leaveEvent(QEvent *event)
{
    m_pToolTip->hide();
    QFrame::leaveEvent(event);
}
