#pragma once

#include <QDateTime>
#include <QFrame>

#include <functional>

class QHBoxLayout;
class QLabel;
class QTimer;
class myProgressBar1;
class VnCpuToolTip;

// Clock, date and total processor load at the right of the main window's title bar, with a
// tooltip that tells who is logged in. The load comes from a sampler (by default the first
// "cpu" line of /proc/stat), the time from a clock and the login facts from a provider that
// the main window installs; tests replace all three.
class Widget_Cpu : public QFrame
{
    Q_OBJECT

public:
    // Processor ticks folded into the three sums the load is made of.
    struct CpuTicks
    {
        quint64 busy = 0;   // user + nice
        quint64 system = 0; // system + irq + softirq
        quint64 idle = 0;   // idle + iowait
    };

    // Facts the tooltip shows; which half is read follows the login type of the run.
    struct LoginInfo
    {
        QString userName;
        int userType = 0;
        QString userLoginTime;
        QString deviceAddress;  // IP address or domain
        QString deviceId;
        int deviceLoginMode = 0; // 0: by address, otherwise by ID
        int deviceType = 0;
        QString deviceLoginTime;
    };

    using Sampler = std::function<bool(CpuTicks *)>;
    using Clock = std::function<QDateTime()>;
    using LoginInfoProvider = std::function<LoginInfo()>;

    static constexpr int kTickMs = 1000;

    explicit Widget_Cpu(QWidget *parent = nullptr, Sampler sampler = {}, Clock clock = {});
    ~Widget_Cpu() override;

    // Installed once by the main window; without it the tooltip shows empty facts.
    static void setLoginInfoProvider(LoginInfoProvider provider);

    bool isToolTipShow() const;
    static QString getStringDevType(int type);
    quint64 usage() const { return m_usage; }

    // Parses the first "cpu" line of /proc/stat text. False, leaving `ticks` untouched, when
    // there is none or it is not a row of at least four unsigned decimal counters.
    static bool parseProcStat(const QByteArray &text, CpuTicks *ticks);
    static bool readProcStat(const QString &path, CpuTicks *ticks);

    // Load in percent between two samples, rounded from two-decimal shares of busy and
    // system time. False when no ticks elapsed, a counter went backwards or the sample is
    // implausibly large.
    static bool computeUsage(const CpuTicks &previous, const CpuTicks &current, quint64 *usage);

public slots:
    void xytimerUpDate();
    void cpuUpDate();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();
    void Init();
    bool takeSample();

    QHBoxLayout *m_pMainLayout = nullptr;
    QLabel *m_pLbTime = nullptr;
    QLabel *m_pLbDate = nullptr;
    QLabel *m_pCpuLabel = nullptr;
    myProgressBar1 *m_pBar = nullptr;
    VnCpuToolTip *m_pToolTip = nullptr;
    QTimer *m_pTimer = nullptr;

    Sampler m_sampler;
    Clock m_clock;
    quint64 m_usage = 0;
    CpuTicks m_current;
    CpuTicks m_previous;
    bool m_haveSample = false;
};
