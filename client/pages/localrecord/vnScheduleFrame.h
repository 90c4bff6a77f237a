#pragma once

#include <QFrame>
#include <QStringList>

class vnScheduleBoard;

// The schedule board with hour labels above it and day names to its left.
class vnScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    // The band of labels above and left of the board.
    static constexpr int kMargin = 30;

    explicit vnScheduleFrame(QWidget* parent = nullptr);
    ~vnScheduleFrame() override;

    void setData(unsigned char* data);
    unsigned char* getData();
    void SetRecordType(int type);
    vnScheduleBoard* board() const { return m_pBoard; }
    const QStringList& dayNames() const { return m_dayNames; }

signals:
    void ChangeScheduleReq(quint8* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    vnScheduleBoard* m_pBoard = nullptr;
    QStringList m_dayNames;
    float m_fCellWidth = 0;
    float m_fCellHeight = 0;
};
