#pragma once

#include <QString>
#include <QTime>

#include "Widget_DialogBase.h"

class QLabel;
class QPushButton;
class QTimeEdit;

// Edits one end of a download time range (the start or the end) as a time of day and refuses
// a time outside [minimum, end) for the start or (start, maximum] for the end with a toast.
// Ends with doneRequest 1 when accepted and -1 when cancelled. GUI thread only.
class vnModifyDownloadTime : public Widget_DialogBase
{
    Q_OBJECT

public:
    vnModifyDownloadTime(QString startText, QString endText, QTime minTime, QTime maxTime, bool isStart,
                         QWidget* parent = nullptr);

    // The editor's time as "hh:mm:ss".
    QString getTime() const;
    void SetTime(QTime time);

    QTimeEdit* timeEdit() const { return m_pTimeEdit; }
    QLabel* rangeLabel() const { return m_pRangeLabel; }
    QLabel* endLabel() const { return m_pEndLabel; }

private:
    void onOk();

    bool m_bStart;
    QString m_startText;
    QString m_endText;
    QTime m_minTime;
    QTime m_maxTime;
    QTime m_start;
    QTime m_end;
    QTimeEdit* m_pTimeEdit = nullptr;
    QLabel* m_pRangeLabel = nullptr;
    QLabel* m_pEndLabel = nullptr;
};
