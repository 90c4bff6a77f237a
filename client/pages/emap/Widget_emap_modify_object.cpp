#include "Widget_emap_modify_object.h"

#include <QListWidgetItem>

#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNEmapObject.h"
#include "XmlLanguage.h"
#include "ui_Widget_emap_modify_object.h"

namespace {
// The colour entries in list order, as stored.
const char* const kColourNames[] = {"red", "green", "gray", "black", "yellow", "blue", "white"};
constexpr int kColourCount = 7;
constexpr int kRowHeight = 20;
}  // namespace

Widget_emap_modify_object::Widget_emap_modify_object(VNEmapObject* object, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_emap_modify_object), m_pObject(object)
{
    ui->setupUi(this);
    initCombox();
    init();
    connect(ui->m_comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { emit textColorChange(ui->m_comboBox->itemText(index)); });
    connect(ui->m_objectname_edit, &QLineEdit::textEdited, this, &Widget_emap_modify_object::objectNameChange);
    connect(ui->m_picComBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_emap_modify_object::picTypeChange);
    connect(ui->m_comboBoxBackGround, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { emit backGroundColorChange(ui->m_comboBoxBackGround->itemText(index)); });
    connect(ui->pushButton, &QPushButton::clicked, this, &Widget_emap_modify_object::yes);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &Widget_emap_modify_object::cancel);
    InitText();
}

Widget_emap_modify_object::Widget_emap_modify_object(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_emap_modify_object)
{
    ui->setupUi(this);
    InitText();
}

Widget_emap_modify_object::~Widget_emap_modify_object()
{
    delete ui;
}

void Widget_emap_modify_object::InitText()
{
    ui->pushButton->setText(LoadStringFromID(315));
    ui->pushButton_2->setText(LoadStringFromID(151));
}

void Widget_emap_modify_object::initCombox()
{
    for (int i = 0; i < kColourCount && i < ui->m_comboBox->count(); ++i) {
        ui->m_comboBox->setItemIcon(i, Model_ServiceLocator::getColorIcon(i));
    }
    for (int i = 0; i < kColourCount && i < ui->m_comboBoxBackGround->count(); ++i) {
        ui->m_comboBoxBackGround->setItemIcon(i, Model_ServiceLocator::getColorIcon(i));
    }
    ui->m_picComBox->addItem(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("emap/emap-hotspot"))), QString());
    ui->m_picComBox->addItem(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("emap/emap-hotspot_ball"))), QString());
}

int Widget_emap_modify_object::colourEntryOf(const QString& name)
{
    const QString lower = name.toLower();
    for (int i = 0; i < kColourCount; ++i) {
        if (lower == QLatin1String(kColourNames[i])) return i;
    }
    return 0;
}

QString Widget_emap_modify_object::colourNameOf(int entry)
{
    if (entry < 0 || entry >= kColourCount) return QString();
    return QLatin1String(kColourNames[entry]);
}

void Widget_emap_modify_object::init()
{
    ui->m_picLabel->hide();
    ui->m_picComBox->hide();
    if (m_pObject == nullptr) return;
    if (m_pObject->Type == 1) {
        ui->m_objectNamelable->setText(LoadStringFromID(1214));
        ui->m_objectname_edit->setText(m_pObject->Name);
        ui->m_linkLanle->setText(LoadStringFromID(1221));
        ui->m_colorLable->setText(LoadStringFromID(1222));
        ui->m_backgroundlabel->setText(LoadStringFromID(1244));
    } else if (m_pObject->Type == 0) {
        ui->m_objectNamelable->setText(LoadStringFromID(1216));
        ui->m_objectname_edit->setText(m_pObject->Name);
        ui->m_linkLanle->setText(LoadStringFromID(1217));
        ui->m_colorLable->setText(LoadStringFromID(1218));
        ui->m_backgroundlabel->setText(LoadStringFromID(1244));
        ui->m_picLabel->setText(LoadStringFromID(1219));
        ui->m_picLabel->show();
        ui->m_picComBox->show();
    }
    ui->m_comboBox->setCurrentIndex(colourEntryOf(m_pObject->ColorName));
    ui->m_comboBoxBackGround->setCurrentIndex(colourEntryOf(m_pObject->Reserve4));
    ui->m_picComBox->setCurrentIndex(m_pObject->picType != 0 ? 1 : 0);
    auto* item = new QListWidgetItem(m_pObject->Name, ui->listWidget);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setSizeHint(QSize(item->sizeHint().width(), kRowHeight));
}

QString Widget_emap_modify_object::getObjectName() const
{
    return ui->m_objectname_edit->text();
}

QString Widget_emap_modify_object::getColorName() const
{
    return colourNameOf(ui->m_comboBox->currentIndex());
}

QString Widget_emap_modify_object::getBackGroundName() const
{
    return colourNameOf(ui->m_comboBoxBackGround->currentIndex());
}

void Widget_emap_modify_object::yes()
{
    emit doneRequest(kResultConfirmed, nullptr);
}

void Widget_emap_modify_object::cancel()
{
    emit doneRequest(kResultCancelled, nullptr);
}
