#pragma once

#include <QWidget>

class QPaintEvent;
class QResizeEvent;
class QScrollArea;
class SSToolButton;
class VNAttendanceTimeLine;

// The attendance page's chart: the timeline inside a scroll area, the time-scale and
// duty-time labels drawn around it, and four buttons (step earlier, step later, finer and
// coarser scale). The page places it in its form and drives the timeline through it.
// GUI thread only.
class VNAttendanceScroll : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTopHeight = 30;
    static constexpr int kButtonSize = 20;
    static constexpr int kTimeLineWidth = 880;
    static constexpr int kTimeLineHeight = 775;

    explicit VNAttendanceScroll(QWidget* parent = nullptr);
    ~VNAttendanceScroll() override;

    VNAttendanceTimeLine* timeLine() const { return m_pTimeLine; }
    QScrollArea* scrollArea() const { return m_pScrollArea; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateConnection();

    VNAttendanceTimeLine* m_pTimeLine = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    SSToolButton* m_pBtnStepEarlier = nullptr;
    SSToolButton* m_pBtnStepLater = nullptr;
    SSToolButton* m_pBtnFiner = nullptr;
    SSToolButton* m_pBtnCoarser = nullptr;
    int m_topHeight = kTopHeight;
};
