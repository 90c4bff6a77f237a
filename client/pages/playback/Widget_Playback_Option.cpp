/*
 * Lets the operator pick record types, a stream, a time range and synchronous playback, and turns
 * the picks into the values a search needs. The constructor first fills and ticks the widgets and
 * only then wires them, so ticks made during set-up do not reach the slots through these
 * connections. Afterwards the all line drives the type lines through CheckAll, and the type lines
 * drive the all line through UpdateCheckBox. getRecordType folds the ticked lines into one bit
 * mask, using the same table that the wiring and CheckAll walk.
 */
#include "Widget_Playback_Option.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_Playback_CheckBox.h"
#include "XmlLanguage.h"
#include "ui_Widget_Playback_Option.h"

namespace {
constexpr int kMainStreamText = 839;
constexpr int kSubStreamText = 840;
constexpr int kGroupTitleText = 841;
}  // namespace

Widget_Playback_Option::Widget_Playback_Option(QWidget* parent)
    : Widget_Playback_SearchConfig(parent), m_pUi(new Ui_Widget_Playback_Option)
{
    m_pUi->setupUi(this);
    // Has to follow setupUi, which gives the widgets their names from the form and would overwrite
    // this one.
    m_pUi->m_pSearchConfigGroupBox->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
    setWindowFlags(Qt::Popup);
    InitWindows();
    CreateConnection();
}

Widget_Playback_Option::~Widget_Playback_Option()
{
    // Frees only the struct of widget pointers; the widgets are children of this panel and go with
    // it in the QWidget destructor.
    delete m_pUi;
}

// Recorders and IP cameras encode the same type differently, so each line carries both values:
// motion is 0x4 for a recorder but 0x2 for a camera. A value may cover several bits and overlap
// others, as the camera value of alarm, 0x1402 = 0x1000 | 0x400 | 0x2, does with SD, PIR and
// motion. The values must therefore be joined with OR, not added.
QList<Widget_Playback_Option::TypeLine> Widget_Playback_Option::typeLines() const
{
    const Ui_Widget_Playback_Option& u = *m_pUi;
    return {
        {u.m_pChkNormalWidget, 0x1, 0x1},         {u.m_pChkIOWidget, 0x8, 0x4},
        {u.m_pChkMotionWidget, 0x4, 0x2},         {u.m_pChkAlarmWidget, 0x2, 0x1402},
        {u.m_pChkSmartWidget, 0x80, 0x3E8},       {u.m_pChkPIRWidget, 0x10000, 0x400},
        {u.m_pChkManualWidget, 0x40000, 0x40000}, {u.m_pChkSensorWidget, 0x100, 0x100},
        {u.m_pChkPeaWidget, 0x10, 0x10},          {u.m_pChkAvdWidget, 0x20, 0x20},
        {u.m_pChkOscWidget, 0x40, 0x40},          {u.m_pChkInAllWidget, 0x47270, 0x47270},
        {u.m_pChkSDWidget, 0x20000, 0x1000},
    };
}

void Widget_Playback_Option::InitWindows()
{
    Ui_Widget_Playback_Option& u = *m_pUi;
    u.m_pCbMainStreamType->setText(LoadStringFromID(kMainStreamText));
    u.m_pCbSubStreamType->setText(LoadStringFromID(kSubStreamText));
    u.m_pSearchConfigGroupBox->setTitle(LoadStringFromID(kGroupTitleText));
    u.m_pLabStartTime->setText(LoadStringFromID(kStartTimeText));
    u.m_pLabEndTime->setText(LoadStringFromID(kEndTimeText));
    u.m_SynchronousLab->setText(LoadStringFromID(kSyncText));

    struct Look {
        Widget_Playback_CheckBox* box;
        QString text;
        QColor colour;
    };
    const auto text = [](int id) { return LoadStringFromID(id); };
    const QColor blue(0, 102, 178);
    const Look looks[] = {
        {u.m_pChkAllWidget, text(14), QColor(16, 170, 16)},    {u.m_pChkNormalWidget, text(159), QColor(0, 255, 0)},
        {u.m_pChkIOWidget, text(114), blue},                   {u.m_pChkMotionWidget, text(146), QColor(255, 255, 0)},
        {u.m_pChkAlarmWidget, text(1), QColor(255, 0, 0)},     {u.m_pChkSmartWidget, text(110), QColor(50, 160, 225)},
        {u.m_pChkPIRWidget, text(189), QColor(158, 51, 255)},  {u.m_pChkManualWidget, text(133), QColor(0, 255, 0)},
        {u.m_pChkSensorWidget, text(233), QColor(177, 0, 0)},  {u.m_pChkPeaWidget, QStringLiteral("In-PEA"), blue},
        {u.m_pChkAvdWidget, QStringLiteral("In-AVD"), blue},   {u.m_pChkOscWidget, QStringLiteral("In-OSC"), blue},
        {u.m_pChkInAllWidget, QStringLiteral("In-ALL"), blue}, {u.m_pChkSDWidget, text(1301), QColor(158, 51, 255)},
    };
    for (const Look& look : looks) {
        look.box->OnInitDlg(look.text, look.colour, look.box == u.m_pChkAllWidget);
        look.box->setChecked(true);
    }
    // These lines keep the tick from the loop above and typeLines still returns them, so
    // getRecordType counts their bits for as long as they are ticked.
    for (Widget_Playback_CheckBox* hidden :
         {u.m_pChkSensorWidget, u.m_pChkPeaWidget, u.m_pChkAvdWidget, u.m_pChkOscWidget, u.m_pChkInAllWidget}) {
        hidden->hide();
    }
    m_summaryBoxes = {u.m_pChkNormalWidget, u.m_pChkIOWidget,     u.m_pChkMotionWidget, u.m_pChkAlarmWidget,
                      u.m_pChkSmartWidget,  u.m_pChkManualWidget, u.m_pChkPIRWidget,    u.m_pChkSDWidget};

    u.m_pCbMainStreamType->setChecked(true);
    // Stays hidden until updateStreamRadio shows it; until then getStreamType answers with the
    // main stream.
    u.m_pCbSubStreamType->hide();
    initTimeRange(u.m_pEditBeginTime, u.m_pEditEndTime);
}

void Widget_Playback_Option::CreateConnection()
{
    connect(m_pUi->m_pChkAllWidget, &Widget_Playback_CheckBox::checkAll, this, &Widget_Playback_Option::CheckAll);
    for (const TypeLine& line : typeLines()) {
        connect(line.box, &Widget_Playback_CheckBox::checked, this, &Widget_Playback_Option::UpdateCheckBox);
    }
    initSyncSwitch(m_pUi->m_pSynchronous);
}

void Widget_Playback_Option::CheckAll(bool state)
{
    // Hidden lines follow as well, so clearing the all line also drops the ticks the operator
    // cannot see.
    for (const TypeLine& line : typeLines()) {
        line.box->setChecked(state);
    }
}

void Widget_Playback_Option::UpdateCheckBox(bool)
{
    int shown = 0;
    int checked = 0;
    for (Widget_Playback_CheckBox* box : m_summaryBoxes) {
        // Hidden, not merely invisible: the popup itself is hidden most of the time.
        if (box->isHidden()) {
            continue;
        }
        ++shown;
        checked += box->isChecked() ? 1 : 0;
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    // With eight lines shown, 8 ticks give Checked, 3 give PartiallyChecked and 0 give Unchecked.
    // This test comes first, so with no line shown 0 equals 0 and the state is Checked.
    if (checked == shown) {
        state = Qt::Checked;
    } else if (checked == 0) {
        state = Qt::Unchecked;
    }
    m_pUi->m_pChkAllWidget->setCheckedStatus(state);
}

quint64 Widget_Playback_Option::getRecordType(bool ipCamera)
{
    // The all line sets the low 32 bits, which already contain the bits of every table line.
    // Without it, ticking just normal and motion gives 0x1 | 0x4 = 0x5 for a recorder and 0x1 |
    // 0x2 = 0x3 for a camera.
    quint64 bits = m_pUi->m_pChkAllWidget->isChecked() ? kAllTypeBits : 0;
    for (const TypeLine& line : typeLines()) {
        if (line.box->isChecked()) {
            bits |= ipCamera ? line.cameraBits : line.recorderBits;
        }
    }
    return bits;
}

QString Widget_Playback_Option::getStreamType()
{
    const bool sub = !m_pUi->m_pCbSubStreamType->isHidden() && m_pUi->m_pCbSubStreamType->isChecked();
    return QLatin1String(sub ? kSubStream : kMainStream);
}

void Widget_Playback_Option::updateStreamRadio()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Works one way: once shown, the sub stream is not hidden again here, and without settings
    // nothing changes.
    if (m_pUi->m_pCbSubStreamType->isHidden() && settings != nullptr && settings->m_playbackStreamChoice) {
        m_pUi->m_pCbSubStreamType->show();
    }
}

void Widget_Playback_Option::setRemotePlayWay(bool sync)
{
    setSyncSilently(sync);
}

QString Widget_Playback_Option::getStartTime()
{
    return startText();
}

QString Widget_Playback_Option::getEndTime()
{
    return endText();
}
