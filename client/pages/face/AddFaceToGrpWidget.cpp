#include "AddFaceToGrpWidget.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceTexts.h"
#include "ui_AddFaceToGrpWidget.h"
#include "JsonInt64.h"

namespace addtogroup {
constexpr int kAddTextId = 767;
const char kStranger[] = "Stranger";
}  // namespace addtogroup

AddFaceToGrpWidget::AddFaceToGrpWidget(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::AddFaceToGrpWidget), m_pDevice(device)
{
    using faceText::key;
    ui->setupUi(this);
    ui->m_BtnAdd->setText(faceText::text(addtogroup::kAddTextId));
    if (m_pDevice != nullptr) {
        // The map is ordered by group id, which is the order offered.
        for (auto it = m_pDevice->m_faceGroups.cbegin(); it != m_pDevice->m_faceGroups.cend(); ++it) {
            const QString name = it.value().value(key(FaceMsg::kName)).toString();
            if (name == QLatin1String(addtogroup::kStranger)) continue;
            ui->m_ComGrp->addItem(name, vnjson::int64Of(it.value().value(key(FaceMsg::kId))));
        }
    }
    connect(ui->m_BtnAdd, &QPushButton::clicked, this, &AddFaceToGrpWidget::choose);
}

AddFaceToGrpWidget::~AddFaceToGrpWidget()
{
    delete ui;
}

void AddFaceToGrpWidget::choose()
{
    // An empty combo has no entry data, which reads as 0.
    m_nGrpId = ui->m_ComGrp->currentData().toLongLong();
    emit doneRequest(kResultFinished, nullptr);
}

bool AddFaceToGrpWidget::Choose(DeviceIteminfo* device, const QString& title, qint64* grpId)
{
    auto* groups = new AddFaceToGrpWidget(device);
    QPointer<AddFaceToGrpWidget> chosen(groups);
    auto* frame = new Dialog_Base(groups, title, Dialog_Base::openerWindow(), true, 0);
    frame->setWindowModality(Qt::ApplicationModal);
    frame->show();
    frame->raise();
    frame->activateWindow();
    const int result = frame->exec();
    const bool accepted = result == kResultFinished && chosen;
    if (accepted && grpId != nullptr) *grpId = chosen->getGrpId();
    delete frame;
    return accepted;
}
