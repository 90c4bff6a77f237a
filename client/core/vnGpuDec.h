#pragma once

#include <QObject>

// Answers whether GPU decoding is available to the client. It never is on this platform.
class vnGpuDec : public QObject
{
    Q_OBJECT
public:
    explicit vnGpuDec(QObject* parent = nullptr);
    static bool isSupportGpuDec();
};
