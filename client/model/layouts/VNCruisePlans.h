#pragma once

#include <QObject>

// The tour plans. Tours are not built yet, so the collection stays empty.
class VNCruisePlans : public QObject
{
    Q_OBJECT
public:
    explicit VNCruisePlans(QObject* parent = nullptr);
};
