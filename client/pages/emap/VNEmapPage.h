#pragma once

#include <QFrame>
#include <QModelIndex>

class Ui_VNEmapPage;
class VNEmap;
class vnTreeModelProxy;

// The e-map page ("Emap_Config"): the channel tree on the left, on the right a stack whose
// first page is the map list and above it one configuration widget per opened map (a hot
// region opens its linked map on top; going back removes the top one).
class VNEmapPage : public QFrame
{
    Q_OBJECT
public:
    explicit VNEmapPage(QWidget* parent = nullptr);
    ~VNEmapPage() override;

signals:
    void removeConfigWidget(QWidget* widget);
    void onTreeChannelSig(qulonglong id);

public slots:
    void openEmapEditRsp(VNEmap* pEmap, QWidget* prevWidget);
    void goBackPrevWidgetRsp(QWidget* prevWidget);
    void pressTreeChannel(QModelIndex index);
    void pressObjectResponse(qulonglong channelID);

private:
    void Init();
    void CreateConnect();

    Ui_VNEmapPage* ui = nullptr;
    vnTreeModelProxy* m_pProxy = nullptr;
};
