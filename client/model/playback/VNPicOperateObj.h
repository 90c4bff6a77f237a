#pragma once

#include <QObject>

// The picture request object of picture playback: takes the replies to its requests as
// forwarded events of type 1034.
class VNPicOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit VNPicOperateObj(QObject* parent = nullptr);

protected:
    void customEvent(QEvent* event) override;
};
