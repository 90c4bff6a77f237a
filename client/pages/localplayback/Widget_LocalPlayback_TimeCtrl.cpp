#include "Widget_LocalPlayback_TimeCtrl.h"

#include <QPainter>

#include "GlobalArg.h"
#include "SSToolButton.h"

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget* parent) : QWidget(parent)
{
    m_rows.resize(size_t(std::max(0, *GlobalArg::supportPlayBackWnd())));
}

Widget_LocalPlayback_TimeCtrl::~Widget_LocalPlayback_TimeCtrl() = default;

void Widget_LocalPlayback_TimeCtrl::setSearchChlNum(int n) { m_rowCountSetting = n; }
void Widget_LocalPlayback_TimeCtrl::setCurSelWnd(int index) { m_selectedWindow = index; }
void Widget_LocalPlayback_TimeCtrl::AddWndRecTime(int window, _recfile_info_t info)
{
    if (validWindow(window)) {
        m_rows[size_t(window)].entries.append(info);
    }
}
void Widget_LocalPlayback_TimeCtrl::ClearWndRecFile(int window)
{
    if (validWindow(window)) {
        m_rows[size_t(window)].entries.clear();
    }
}
int Widget_LocalPlayback_TimeCtrl::GetWndRecFileNum(int window)
{
    return validWindow(window) ? m_rows[size_t(window)].entries.size() : 0;
}
void Widget_LocalPlayback_TimeCtrl::ShowPointer(int, bool, bool) {}
void Widget_LocalPlayback_TimeCtrl::SetPointerPos(int, int, int, int, bool) {}
bool Widget_LocalPlayback_TimeCtrl::IsValidTime(int, QTime) { return false; }
int Widget_LocalPlayback_TimeCtrl::ChangeTimeToPos(int, int, int) { return 0; }
bool Widget_LocalPlayback_TimeCtrl::GetCurTimeByPos(int, QTime&) { return false; }
int Widget_LocalPlayback_TimeCtrl::GetStartSecondTime() { return 0; }
int Widget_LocalPlayback_TimeCtrl::GetCurSelWnd(QPoint) { return -1; }
int Widget_LocalPlayback_TimeCtrl::compareTime(const DateTime& a, const DateTime& b) { return comparePackedTime(a, b); }
void Widget_LocalPlayback_TimeCtrl::DrawPointer(QPainter*, int, int, int, QColor) {}
void Widget_LocalPlayback_TimeCtrl::ZoomChange() {}
void Widget_LocalPlayback_TimeCtrl::AutoGoToMovPos() {}
void Widget_LocalPlayback_TimeCtrl::btnZoomIn() {}
void Widget_LocalPlayback_TimeCtrl::btnZoomOut() {}
void Widget_LocalPlayback_TimeCtrl::btnNext() {}
void Widget_LocalPlayback_TimeCtrl::btnForward() {}
void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent*) {}
void Widget_LocalPlayback_TimeCtrl::mouseReleaseEvent(QMouseEvent*) {}
void Widget_LocalPlayback_TimeCtrl::mouseMoveEvent(QMouseEvent*) {}
void Widget_LocalPlayback_TimeCtrl::leaveEvent(QEvent*) {}
void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent*) {}
void Widget_LocalPlayback_TimeCtrl::resizeEvent(QResizeEvent*) {}
