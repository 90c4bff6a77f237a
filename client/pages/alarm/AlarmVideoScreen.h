#pragma once

#include <QPair>
#include <QVector>

#include "Widget_DialogBase.h"

class QGridLayout;
class VNPreviewVideoForEmap;
class VNVideoScreenLayout;
class alarm_modelitem;
class vnChannelData;

// The alarm video screen: a growing grid of small live videos, one per channel whose alarm
// asked for a popup. It starts at four cells, grows to nine and then sixteen as channels
// arrive, frees a channel's cell when its popup ends and reports when no channel is left.
// Cells are made on demand and live as long as the screen. GUI thread only.
class AlarmVideoScreen : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit AlarmVideoScreen(QWidget* parent = nullptr);

    // Makes the layout the normal and current one, sizes the screen by its cell count and
    // lays the cells out from the first.
    void setLayout(VNVideoScreenLayout& layout);
    void restoreLayout(int first);
    void setSelectVideo(VNPreviewVideoForEmap* cell);
    void setChannlePreview(vnChannelData* channel, alarm_modelitem* item);
    void doSetLayoutForChCount(vnChannelData* channel, alarm_modelitem* item);
    void stopChPreview(vnChannelData* channel);
    void stopAllPreview();
    void IsAllPreviewStop();
    QPair<int, int> videoAtPage(VNPreviewVideoForEmap* cell) const;
    void turnToPage(int page);

    const QVector<VNPreviewVideoForEmap*>& videos() const { return m_videos; }
    VNVideoScreenLayout* currentLayout() const { return m_pCurLayout; }
    VNVideoScreenLayout* normalLayout() const { return m_pNormalLayout; }
    VNVideoScreenLayout* fourCellLayout() const { return m_pFour; }
    VNPreviewVideoForEmap* selectedVideo() const { return m_pSelected; }
    int firstVideo() const { return m_nFirst; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void maxmizeOrRestoreVideo();

signals:
    void allPreviewStop();
    void longOutClosedChannel(vnChannelData* d);

private:
    int currentCount() const;
    bool anyChannel() const;
    // The first cell without a channel among the first count cells, or null.
    VNPreviewVideoForEmap* firstFreeCell(int count) const;
    VNPreviewVideoForEmap* makeCell();

    QVector<VNPreviewVideoForEmap*> m_videos;
    VNVideoScreenLayout* m_pNormalLayout = nullptr;
    VNVideoScreenLayout* m_pCurLayout = nullptr;
    VNVideoScreenLayout* m_pOne = nullptr;
    VNVideoScreenLayout* m_pFour = nullptr;
    VNVideoScreenLayout* m_pNine = nullptr;
    VNVideoScreenLayout* m_pSixteen = nullptr;
    VNPreviewVideoForEmap* m_pSelected = nullptr;
    QGridLayout* m_pGrid = nullptr;
    int m_nFirst = 0;
};
