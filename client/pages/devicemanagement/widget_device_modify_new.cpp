/*
 * Builds a fixed-size form over one device record and copies values both ways: the constructor
 * fills the fields from the record, and the OK slot writes them back and emits the record in a
 * signal. The form works directly on the caller's record, so the record has to outlive the dialog.
 * The DHCP box switches the three address fields on and off. An OK click does not close the dialog
 * here; that happens through CloseSetDevDlg, which passes a result on.
 */
#include "widget_device_modify_new.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

#include "XmlLanguage.h"

namespace {

// Four numbers from 0 to 255 joined by dots: a part of 255 fits the first branch, while 256 fits
// none of them whole.
const char* const kAddressPattern =
    "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b";
constexpr int kDefaultUserText = 924;

// A port text as the device gets it: 0 when it is not a number, else its low 16 bits.
quint16 portOf(const QString& text)
{
    // A text such as 70000 is a number, so it comes out as 70000 - 65536 = 4464; an empty text
    // fails to convert and gives 0.
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    return ok ? quint16(value & 0xFFFFu) : 0;
}

}  // namespace

// A null record is allowed: the fields then stay empty and an OK click does nothing.
widget_device_modify_new::widget_device_modify_new(QWidget* parent, DevinceInfo* record)
    : Widget_DialogBase(parent), m_record(record)
{
    setupUi();
    // Replaces the object name given in setupUi, so it has to come after that call.
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pOk->setObjectName(QStringLiteral("tablebtn"));
    m_pOk->setDefault(true);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pClientPort->setValidator(new QIntValidator(0, 65535, this));
    if (m_record != nullptr) {
        const bool dhcp = m_record->networkMode != QLatin1String("static");
        m_pDhcp->setChecked(dhcp);
        // Called by hand because the signal is connected further down, and because setting an
        // unchecked box to unchecked emits nothing anyway.
        OnChechBoxStateChanged(dhcp ? Qt::Checked : Qt::Unchecked);
        m_pClientPort->setText(QString::number(m_record->mediaPort));
        m_pHttpPort->setText(QString::number(m_record->webPort));
        m_pGateway->setText(m_record->gateway);
        m_pAddress->setText(m_record->ip);
        m_pMask->setText(m_record->netmask);
        m_pUser->setText(LoadStringFromID(kDefaultUserText));
        // Keeps the address from before the edit, since OK overwrites ip in the same record.
        m_record->originalIp = m_record->ip;
    }
    connect(m_pOk, &QPushButton::clicked, this, &widget_device_modify_new::ModifyOnlineDevInfo);
    connect(m_pDhcp, &QCheckBox::stateChanged, this, &widget_device_modify_new::OnChechBoxStateChanged);
}

void widget_device_modify_new::setupUi()
{
    setObjectName(QStringLiteral("widget_device_modify_new"));
    resize(330, 280);
    setMinimumSize(330, 280);
    setWindowTitle(QStringLiteral("New"));
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("layoutWidget"));
    // QRect built from two points includes both corners, so this area is 320 - 13 + 1 = 308 wide
    // and 228 high.
    area->setGeometry(QRect(QPoint(13, 13), QPoint(320, 240)));
    auto* grid = new QGridLayout(area);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pDhcp = new QCheckBox(LoadStringFromID(772), area);
    m_pDhcp->setObjectName(QStringLiteral("checkBox"));
    m_pDhcp->setMinimumSize(120, 23);
    grid->addWidget(m_pDhcp, 0, 0);
    // Each row makes a label and an edit field and stores the field through the pointer to its
    // member. The grid rows count from 1 because the DHCP box stands in row 0.
    const struct {
        const char* label;
        const char* edit;
        int text;
        QLineEdit** out;
    } rows[] = {{"ClientPort", "ClientPortEdit", 773, &m_pClientPort}, {"HTTPPort", "HTTPPortEdit", 775, &m_pHttpPort},
                {"IPAddress", "IPAddressEdit", 776, &m_pAddress},      {"SubnetMask", "SubnetMaskEdit", 779, &m_pMask},
                {"GateWay", "GateWayEdit", 774, &m_pGateway},          {"UserName", "UserNameEdit", 778, &m_pUser},
                {"PassWord", "PassWordEdit", 777, &m_pPassword}};
    int r = 1;
    for (const auto& row : rows) {
        auto* label = new QLabel(LoadStringFromID(row.text), area);
        label->setObjectName(QLatin1String(row.label));
        label->setMinimumSize(120, 23);
        auto* edit = new QLineEdit(area);
        edit->setObjectName(QLatin1String(row.edit));
        edit->setMinimumSize(180, 23);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        *row.out = edit;
        ++r;
    }
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("layoutWidget1"));
    bottom->setGeometry(QRect(QPoint(13, 247), QPoint(323, 271)));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pOk = new QPushButton(LoadStringFromID(768), bottom);
    m_pOk->setMinimumSize(80, 23);
    buttons->addWidget(m_pOk);
}

void widget_device_modify_new::OnChechBoxStateChanged(int state)
{
    const bool manual = state == 0;
    m_pAddress->setEnabled(manual);
    m_pMask->setEnabled(manual);
    m_pGateway->setEnabled(manual);
}

void widget_device_modify_new::ModifyOnlineDevInfo()
{
    if (m_record == nullptr) return;
    m_record->networkMode = m_pDhcp->isChecked() ? QStringLiteral("dhcp") : QStringLiteral("static");
    // Compiled once on the first click. The anchored form makes the whole text match, where the
    // bare pattern would accept an address inside a longer text.
    static const QRegularExpression address(QRegularExpression::anchoredPattern(QLatin1String(kAddressPattern)));
    if (!address.match(m_pAddress->text()).hasMatch()) return;
    m_record->ip = m_pAddress->text();
    m_record->webPort = portOf(m_pHttpPort->text());
    m_record->mediaPort = portOf(m_pClientPort->text());
    m_record->user = m_pUser->text();
    m_record->password = m_pPassword->text();
    m_record->gateway = m_pGateway->text();
    m_record->netmask = m_pMask->text();
    // Reached only with an address that passed the check, after the fields were copied, so the
    // receiver finds the new values in the record and the former address in originalIp.
    emit ModifyOnlineDevRequest(m_record);
}

void widget_device_modify_new::CloseSetDevDlg(ResultType result, QObject* out)
{
    emit doneRequest(result, out);
}
