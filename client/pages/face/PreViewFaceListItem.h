#pragma once

#include <QFrame>
#include <QJsonObject>

class DeviceIteminfo;
class QLabel;
class VNFacePicWidget;

// One card of the live face-alarm list: the snapped picture, and for a face matched to a
// library person also the person's picture, name, group and similarity.
class PreViewFaceListItem : public QFrame
{
    Q_OBJECT
public:
    enum Kind { kNoMatch = 0, kMatched = 1, kObject = 2 };
    static constexpr int kWidth = 202;
    static constexpr int kHeight = 152;
    static constexpr int kMatchedHeight = 200;

    PreViewFaceListItem(QJsonObject* obj, QFrame* parent = nullptr);

    void Init();
    void noMatchSet();

    // The record the card was built from (without the large pictures and the feature).
    QJsonObject getObj() const { return m_obj; }
    int kind() const { return m_nKind; }
    // The device that sent the alarm, looked up again on each call so that a removed device
    // is never reached; null when it is not known.
    DeviceIteminfo* device() const;

    QFrame* m_pTitleFrame = nullptr;
    QLabel* m_pLabFaceName = nullptr;
    QLabel* m_pLabItemTitle = nullptr;
    VNFacePicWidget* m_pFaceCapture = nullptr;
    VNFacePicWidget* m_pFaceMatch = nullptr;
    QLabel* m_pLabCh = nullptr;
    QLabel* m_pLabTime = nullptr;
    QLabel* m_pLabSimilar = nullptr;
    QLabel* m_pLabSimilarValue = nullptr;
    QLabel* m_pLabGroup = nullptr;
    QLabel* m_pLabGroupValue = nullptr;

private:
    void buildForm();
    void setDarkStyle();

    QJsonObject m_obj;
    int m_nKind = kNoMatch;
    qint64 m_devId = 0;
};
