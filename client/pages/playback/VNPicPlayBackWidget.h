#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QWidget>

class VNFlowlayout;
class VNPlayBackImageWidget;

// The grid of picture playback: one thumbnail per picture of the shown page, in rows that
// wrap with the width.
class VNPicPlayBackWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VNPicPlayBackWidget(QWidget* parent = nullptr);

    // Replaces every thumbnail by one per picture object ("Image" Base64, "Channel", "Time")
    // and selects the first; then emits addPicPlayBackFinish, also for an empty page.
    void AddPlayBackPicWidget(const QList<QJsonObject>& pictures);
    // The thumbnails in grid order.
    QList<VNPlayBackImageWidget*> thumbnails() const;

signals:
    void addPicPlayBackFinish();

private:
    VNFlowlayout* m_pLayout = nullptr;
    QMap<VNPlayBackImageWidget*, QJsonObject> m_pictures;
};
