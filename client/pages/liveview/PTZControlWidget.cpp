#include "LazyIconEngine.h"
#include "PTZControlWidget.h"
#include "ui_PTZControlWidget.h"

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableWidgetItem>

namespace {

constexpr int kDiscPiece = 144;
constexpr int kSpeedMax = 100;
constexpr int kSpeedStart = 50;
constexpr int kIntervalMin = 1;
constexpr int kIntervalMax = 255;
constexpr int kIntervalStart = 3;
constexpr int kSpriteDirection = 3;
constexpr int kSpriteStates = 6;
constexpr int kClearQuestionTextId = 23;
constexpr int kClearTitleTextId = 58;

QString ptzPicture(const char* name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name));
}

// Presets the device keeps for its own functions: they can be called, never set.
bool presetReserved(int row)
{
    return row == 32 || row == 33 || (row >= 91 && row <= 98);
}

}  // namespace

PTZControlWidget::PTZControlWidget(QWidget* parent) : QWidget(parent) {}

PTZControlWidget::~PTZControlWidget()
{
    delete m_ui;
}

Ui::PTZControlWidget* PTZControlWidget::built()
{
    if (m_ui == nullptr) {
        m_ui = new Ui::PTZControlWidget;
        m_ui->setupUi(this);
        Init();
        InintText();
        CreatConnect();
    }
    return m_ui;
}

// Built before the first show, so the widgets are laid out and shown with the panel.
void PTZControlWidget::setVisible(bool visible)
{
    if (visible) {
        built();
    }
    QWidget::setVisible(visible);
}

void PTZControlWidget::Init()
{
    VNAppSettings* s = Model_ServiceLocator::getSettings();
    const bool dark = s != nullptr && s->m_bLiveDarkTheme;
    const bool grey = s != nullptr && s->m_bLiveGreyTheme;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window,
                 dark ? QColor(119, 119, 119) : grey ? QColor(185, 185, 185) : QColor(245, 247, 248));
    setPalette(pal);

    ui->PtzDisc->setBorderImage(ptzPicture("preview/PTZ_disc"), kDiscPiece);

    ui->ptzhorizontalSlider->setRange(0, kSpeedMax);
    ui->ptzhorizontalSlider->setValue(kSpeedStart);
    ui->PTZ_Intervals->setRange(kIntervalMin, kIntervalMax);
    ui->PTZ_Intervals->setValue(kIntervalStart);

    const QSize iconSize(24, 24);
    ui->sliderminusButton->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/Speed-")));
    ui->sliderplusButton->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/Speed+")));
    for (QToolButton* b : {ui->sliderminusButton, ui->sliderplusButton}) {
        b->setIconSize(iconSize);
        b->setObjectName(QStringLiteral("toolSlider"));
    }
    for (QPushButton* b : {ui->PTZZoomOut, ui->PTZFocusNear, ui->PTZIRISClose}) {
        b->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/-Btn")));
    }
    for (QPushButton* b : {ui->PTZZoomIn, ui->PTZFocusFar, ui->PTZIRISOpen}) {
        b->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/+Btn")));
    }
    for (QPushButton* b : {ui->PTZZoomOut, ui->PTZFocusNear, ui->PTZIRISClose, ui->PTZZoomIn, ui->PTZFocusFar,
                           ui->PTZIRISOpen}) {
        b->setIconSize(iconSize);
        b->setObjectName(QStringLiteral("tablebtn"));
    }
    ui->PicZoomIn->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/Zoom")));
    ui->PicFocus->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/Focus")));
    ui->PicIRIS->setIcon(LazyIconEngine::fromFile(ptzPicture("preview/Iris")));
    for (QPushButton* b : {ui->PicZoomIn, ui->PicFocus, ui->PicIRIS}) {
        b->setIconSize(iconSize);
    }

    struct Sprite {
        SSPushButton* button;
        const char* picture;
        int slice;
        int tip;
    };
    const Sprite sprites[] = {
        {ui->m_preset_set, "preview/Add", 20, 241},
        {ui->m_preset_delete, "Equipmentmanagement/delete", 20, 39},
        {ui->m_preset_call, "preview/action_forward", 48, 27},
        {ui->m_patrol_play, "preview/CruisePlay", 48, 261},
        {ui->m_patrol_stop, "preview/stop", 48, 270},
    };
    for (const Sprite& sp : sprites) {
        sp.button->setBorderImage(ptzPicture(sp.picture), kSpriteDirection, sp.slice, kSpriteStates, 0);
        sp.button->setToolTip(LoadStringFromID(sp.tip));
    }
    const struct {
        QWidget* w;
        int tip;
    } tips[] = {{ui->PTZZoomIn, 882},   {ui->PTZZoomOut, 883},   {ui->PTZFocusFar, 89},
                {ui->PTZFocusNear, 90}, {ui->PTZIRISClose, 16}, {ui->PTZIRISOpen, 15},
                {ui->PicZoomIn, 318},   {ui->PicFocus, 1604},    {ui->PicIRIS, 1605},
                {ui->sliderminusButton, 1131}, {ui->sliderplusButton, 1130}};
    for (const auto& t : tips) {
        t.w->setToolTip(LoadStringFromID(t.tip));
    }

    ui->PTZtabWidget->setTabText(0, LoadStringFromID(879));
    ui->PTZtabWidget->setTabText(1, LoadStringFromID(880));
    ui->presetIndexLabel->setText(LoadStringFromID(877));
    ui->cruiseIntervalLabel->setText(LoadStringFromID(878));
    ui->cruiseUnitLabel->setText(LoadStringFromID(881));
    ui->PTZtabWidget->setCurrentIndex(0);
    ui->PTZtabWidget->setObjectName(QStringLiteral("PTZtab"));
    ui->PTZtabWidget->tabBar()->setObjectName(QStringLiteral("PTZtabBar"));
    ui->presettable->setObjectName(QStringLiteral("swiftWidget"));
}

void PTZControlWidget::InintText()
{
    QTableWidget* table = ui->presettable;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 135);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < kPresetRows; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0'))));
        table->setItem(row, 1, new QTableWidgetItem(QString()));
    }
    table->setCurrentCell(0, 0);
    table->selectRow(0);
}

void PTZControlWidget::CreatConnect()
{
    connect(ui->sliderminusButton, &QToolButton::clicked, this,
            [this] { ui->ptzhorizontalSlider->setValue(ui->ptzhorizontalSlider->value() - 1); });
    connect(ui->sliderplusButton, &QToolButton::clicked, this,
            [this] { ui->ptzhorizontalSlider->setValue(ui->ptzhorizontalSlider->value() + 1); });
    connect(ui->PtzDisc, &PTZPushButton::posPtzCurise, this,
            [this](int code, bool flag) { emit ptzNormalCtrl(code, flag, speed()); });
    connect(ui->m_preset_set, &QPushButton::clicked, this, &PTZControlWidget::presetSite);
    connect(ui->m_preset_call, &QPushButton::clicked, this, &PTZControlWidget::presetCall);
    connect(ui->m_preset_delete, &QPushButton::clicked, this, &PTZControlWidget::presetClear);
    connect(ui->m_patrol_play, &QPushButton::clicked, this, &PTZControlWidget::CurisePlay);
    connect(ui->m_patrol_stop, &QPushButton::clicked, this, &PTZControlWidget::CuriseStop);
    for (QWidget* w : {static_cast<QWidget*>(ui->PTZZoomIn), static_cast<QWidget*>(ui->PTZZoomOut),
                       static_cast<QWidget*>(ui->PTZFocusNear), static_cast<QWidget*>(ui->PTZFocusFar),
                       static_cast<QWidget*>(ui->PTZIRISOpen), static_cast<QWidget*>(ui->PTZIRISClose),
                       static_cast<QWidget*>(ui->ptzhorizontalSlider)}) {
        w->installEventFilter(this);
    }
}

int PTZControlWidget::speed() const
{
    return ui->ptzhorizontalSlider->value();
}

int PTZControlWidget::lensOperation(QObject* watched) const
{
    if (watched == ui->PTZZoomIn) return ZoomIn;
    if (watched == ui->PTZZoomOut) return ZoomOut;
    if (watched == ui->PTZFocusNear) return FocusNear;
    if (watched == ui->PTZFocusFar) return FocusFar;
    if (watched == ui->PTZIRISOpen) return IrisOpen;
    if (watched == ui->PTZIRISClose) return IrisClose;
    return 0;
}

bool PTZControlWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ui->ptzhorizontalSlider && type == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        QSlider* slider = ui->ptzhorizontalSlider;
        if (press->button() == Qt::LeftButton && slider->width() > 0) {
            const double x = qRound(press->localPos().x());
            const int value =
                int(x / slider->width() * (slider->maximum() - slider->minimum()) + slider->minimum());
            if (value != slider->sliderPosition()) {
                slider->setValue(value);
            }
        }
    } else if (const int op = lensOperation(watched)) {
        if (type == QEvent::MouseButtonPress) {
            emit ptzNormalCtrl(op, true, speed());
        } else if (type == QEvent::MouseButtonRelease) {
            emit ptzNormalCtrl(op, false, speed());
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString PTZControlWidget::markOf(int row) const
{
    const QTableWidgetItem* mark = ui->presettable->item(row, 1);
    return mark != nullptr ? mark->text() : QString();
}

void PTZControlWidget::setMark(int row, const QString& text)
{
    QTableWidgetItem* mark = ui->presettable->item(row, 1);
    if (mark != nullptr) {
        mark->setText(text);
    }
}

void PTZControlWidget::presetSite()
{
    const int row = ui->presettable->currentRow();
    if (row < 0 || presetReserved(row)) {
        return;
    }
    emit ptzPresetCtrlReq(row, PresetSet);
}

void PTZControlWidget::presetCall()
{
    const int row = ui->presettable->currentRow();
    if (row >= 0) {
        emit ptzPresetCtrlReq(row, PresetCall);
    }
}

void PTZControlWidget::presetClear()
{
    const int row = ui->presettable->currentRow();
    if (row < 0 || markOf(row).isEmpty()) {
        return;
    }
    if (Widget_ConfirmBox::confirmed(LoadStringFromID(kClearQuestionTextId), LoadStringFromID(kClearTitleTextId), window())) {
        emit ptzPresetCtrlReq(row, PresetClear);
    }
}

void PTZControlWidget::presetEditSuccess()
{
    presetEditSuccess(ui->presettable->currentRow());
}

void PTZControlWidget::presetDeleteSuccess()
{
    presetDeleteSuccess(ui->presettable->currentRow());
}

void PTZControlWidget::presetEditSuccess(int row)
{
    if (row >= 0 && row < ui->presettable->rowCount() && markOf(row).isEmpty()) {
        setMark(row, LoadStringFromID(kMarkTextId));
    }
}

void PTZControlWidget::presetDeleteSuccess(int row)
{
    if (row >= 0 && row < ui->presettable->rowCount() && !markOf(row).isEmpty()) {
        setMark(row, QString());
    }
}

void PTZControlWidget::CurisePlay()
{
    emit ptzCruiseCtrl(ui->PTZ_Intervals->value(), true, speed());
}

void PTZControlWidget::CuriseStop()
{
    emit ptzCruiseCtrl(ui->PTZ_Intervals->value(), false, speed());
}

void PTZControlWidget::hideTabWiget()
{
    ui->PTZtabWidget->hide();
}
