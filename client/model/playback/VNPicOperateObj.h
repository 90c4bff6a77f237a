#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class DeviceIteminfo;

// Picture playback's requests: keeps the search of the picture mode, asks the device for one
// page of 30 pictures at a time over its face request session and parses the answers, which
// the device object forwards as events of type 1034. The page reads the two public members
// after the signals.
class VNPicOperateObj : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    explicit VNPicOperateObj(QObject* parent = nullptr);

    // Replaces the search; sends nothing. The device is not owned.
    void SetPicPlayBackParam(const QString& start, const QString& end, const QJsonArray& channels,
                             unsigned long long typeBits, DeviceIteminfo* device);
    // Asks for the pictures of page `page` (0-based) of the stored search. Nothing is sent
    // without a device, its facade or an open face request session.
    void getPlayBackPicForPage(int page);
    // The request text for `page`, compact JSON.
    QByteArray pageRequest(int page) const;
    // One answer, read up to its first NUL or `size` bytes. Text that is not JSON is ignored;
    // any other answer empties the picture list, and only a successful picture answer
    // replaces the total and the list and emits both signals.
    void ParseJsonData(const char* text, int size);

    // The pictures of the last accepted answer, in the device's order.
    QList<QJsonObject> m_lstPicture;
    // How many pictures match the search, from the last accepted answer.
    int m_nPicTotal = 0;

signals:
    void updatePicPageCountReq(int total);
    void updatePlayBackPicForPageReq();

protected:
    void customEvent(QEvent* event) override;

private:
    QString m_startTime;
    QString m_endTime;
    QJsonArray m_channels;
    unsigned long long m_typeBits = 0;
    DeviceIteminfo* m_device = nullptr;
};
