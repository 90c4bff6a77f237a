#include "VNFacePlaybackWidget.h"

// Interface first; the player follows.
VNFacePlaybackWidget::VNFacePlaybackWidget(QWidget* parent) : QWidget(parent) {}
VNFacePlaybackWidget::~VNFacePlaybackWidget() = default;
void VNFacePlaybackWidget::setPlaybackParam(vnChannelData*, QDateTime, QByteArray) {}
void VNFacePlaybackWidget::setAttendancePlaybackParam(vnChannelData*, QDateTime, bool) {}
void VNFacePlaybackWidget::pause(QString) {}
int VNFacePlaybackWidget::setSpeedOrder() { return -1; }
void VNFacePlaybackWidget::isAttendancePlayback() {}
void VNFacePlaybackWidget::openSound() {}
void VNFacePlaybackWidget::closeSound() {}
void VNFacePlaybackWidget::setRelayLimitMs(int ms) { m_nRelayLimitMs = ms; }
void VNFacePlaybackWidget::setAttendanceStopMs(int) {}
bool VNFacePlaybackWidget::isRelayTimerActive() const { return false; }
void VNFacePlaybackWidget::OnPlayBtnClick() {}
void VNFacePlaybackWidget::OnPauseBtnClick() {}
void VNFacePlaybackWidget::OnStopBtnClick() {}
void VNFacePlaybackWidget::OnSingleBtnClick() {}
void VNFacePlaybackWidget::OnSoundBtnClick() {}
void VNFacePlaybackWidget::OnSlowBtnClick() {}
void VNFacePlaybackWidget::OnFastBtnClick() {}
void VNFacePlaybackWidget::stopPlayBackStream(qulonglong, int) {}
void VNFacePlaybackWidget::customEvent(QEvent* event) { QWidget::customEvent(event); }
bool VNFacePlaybackWidget::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }
