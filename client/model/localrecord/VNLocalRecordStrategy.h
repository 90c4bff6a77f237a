#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A local record strategy: a named week plan of 7 days from Sunday × 48 half-hour cells (bit 0
// of a cell: normal recording, bit 1: alarm recording) with the stream and file-switch settings.
class VNLocalRecordStrategy : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCellsPerDay = 48;
    static constexpr int kDays = 7;
    static constexpr int kPlanSize = kCellsPerDay * kDays;

    explicit VNLocalRecordStrategy(QObject* parent = nullptr);
    ~VNLocalRecordStrategy() override;

    // The day's 48 cells as unsigned numbers each followed by a comma.
    static QString QBitArray2String64(const unsigned char* plan, int day);
    // A new zeroed plan that the caller owns, day i filled from days[i]; parts that are not
    // numbers give 0, parts beyond the 48th are ignored, cells take the low 8 bits.
    static unsigned char* quint642QbitArray(const QList<QString>& days);
    // Cell of a local time: day of week from Sunday 0, two cells an hour.
    static int cellOf(int dayOfWeekFromMonday1, int hour, int minute);

    // Takes ownership of a plan from quint642QbitArray.
    void setPlan(unsigned char* plan);
    unsigned char* plan() { return m_plan; }
    const unsigned char* plan() const { return m_plan; }

    quint64 ID = 0;
    QString Name;
    int LocalRecordStreamType = 1;
    int RecordType = 0;
    int TemplateType = 0;
    int switchFileTime = 30;

private:
    unsigned char* m_plan;
};
