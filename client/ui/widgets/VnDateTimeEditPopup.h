#pragma once

#include <QDateTime>
#include <QFrame>
#include <QRect>

#include <functional>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;
class VnCalendar;

// The picker of VnDateTimeEdit: a popup frame with a month calendar, the 48 half-hour
// times of a day, a time edit and OK. OK emits the chosen date and time. Records when it
// was last hidden, so that the click that closed it does not reopen it. GUI thread only.
class VnDateTimeEditPopup : public QFrame
{
    Q_OBJECT

public:
    // Milliseconds since the epoch; the wall clock unless a test installs its own.
    using Clock = std::function<qint64()>;
    // Geometry of the primary screen; the real screen unless a test installs its own.
    using ScreenGeometry = std::function<QRect()>;

    explicit VnDateTimeEditPopup(QWidget* parent = nullptr);
    ~VnDateTimeEditPopup() override;

    void setCurrentDateTime(const QDateTime& dateTime);

    // The time edit's time and the calendar's first selected date.
    QTime currentTime() const;
    VnCalendar* calendar() const { return m_calendar; }

    // Milliseconds since the popup was last hidden (or built), by the installed clock.
    qint64 msSinceLastHidden() const;

    // Installs the clock and the screen source for every popup; an empty function restores
    // the real one. Popups read both when built and when opened.
    static void setClock(Clock clock);
    static void setScreenGeometry(ScreenGeometry geometry);
    static qint64 now();
    static QRect primaryScreenGeometry();

    static constexpr int kWidthPx = 323;
    static constexpr int kHeightPx = 238;
    static constexpr int kFrameHeightPx = 200;
    static constexpr int kBaseScreenWidthPx = 1920;
    static constexpr int kBaseScreenHeightPx = 1080;

signals:
    void currentDateTimeChanged(QDateTime datetime);

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void yesResponse();

private:
    void Init();

    qint64 m_lastHiddenMs = 0;
    VnCalendar* m_calendar = nullptr;
    QLabel* m_title = nullptr;
    QListWidget* m_timeList = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QFrame* m_frame = nullptr;
    QPushButton* m_okButton = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QVBoxLayout* m_frameColumn = nullptr;
    QHBoxLayout* m_bottomRow = nullptr;
};
