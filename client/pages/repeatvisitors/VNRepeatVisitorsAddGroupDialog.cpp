/*
 * Builds the list once from the device's group map and turns the chosen line back into its id when
 * OK is pressed.
 */
#include "VNRepeatVisitorsAddGroupDialog.h"

#include "DeviceIteminfo.h"
#include "FaceTexts.h"
#include "ui_VNRepeatVisitorsAddGroupDialog.h"

namespace {

constexpr int kTextGroup = 1034;
constexpr int kTextOk = 754;
constexpr int kTextCancel = 28;

}  // namespace

VNRepeatVisitorsAddGroupDialog::VNRepeatVisitorsAddGroupDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui_VNRepeatVisitorsAddGroupDialog)
{
    ui->setupUi(this);
    ui->m_pLabGroup->setText(faceText::text(kTextGroup));
    ui->m_pBtnOk->setText(faceText::text(kTextOk));
    ui->m_pBtnCancel->setText(faceText::text(kTextCancel));
    // A null device gives an empty map, so the dialog still opens, with an empty drop-down list.
    const QMap<qint64, QJsonObject> groups = device ? device->m_faceGroups : QMap<qint64, QJsonObject>();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        if (name == QLatin1String("Stranger")) continue;
        m_groupTexts.insert(it.key(), QStringLiteral("[G%1]").arg(it.key()) + name);
    }
    ui->m_pComboGroup->clear();
    for (auto it = m_groupTexts.cbegin(); it != m_groupTexts.cend(); ++it) ui->m_pComboGroup->addItem(it.value(), it.key());
    connect(ui->m_pBtnOk, &QPushButton::clicked, this, &VNRepeatVisitorsAddGroupDialog::onOk);
    connect(ui->m_pBtnCancel, &QPushButton::clicked, this, &VNRepeatVisitorsAddGroupDialog::onCancel);
}

VNRepeatVisitorsAddGroupDialog::~VNRepeatVisitorsAddGroupDialog()
{
    delete ui;
}

void VNRepeatVisitorsAddGroupDialog::onOk()
{
    m_nResult = 1;
    // The lookup goes from the shown text back to the key. It cannot confuse two groups of the
    // same name, because each text carries its own id: "[G3]Staff" gives 3 and "[G7]Staff" gives
    // 7. With an empty list the current text is empty, matches nothing and yields the default 0.
    m_nGroupId = m_groupTexts.key(ui->m_pComboGroup->currentText(), 0);
    emit doneRequest(kResultFinished, nullptr);
}

void VNRepeatVisitorsAddGroupDialog::onCancel()
{
    m_nResult = -1;
    emit doneRequest(kResultFinished, nullptr);
}
