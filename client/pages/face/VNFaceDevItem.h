#pragma once

#include <QFrame>
#include <QString>

class Ui_VNFaceDevItem;

// One device's tile in the face-recognition window's device grid: the device picture above
// the device name. The grid keeps which device a tile stands for.
class VNFaceDevItem : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 165;
    static constexpr int kHeight = 127;

    explicit VNFaceDevItem(QWidget* parent = nullptr);
    ~VNFaceDevItem() override;

    void setDevName(QString name);
    QString devName() const;

private:
    Ui_VNFaceDevItem* m_pUi = nullptr;
};
