/*
 * A dialog that edits one end of a time range while the other end stays fixed; m_bStart chooses
 * which. The constructor turns the texts into times, fills the labels and loads the chosen end
 * into the time edit. OK checks the edited time against the outer limit and the fixed end, and
 * both buttons report through doneRequest. The caller then reads the result with getTime().
 */
#include "vnModifyDownloadTime.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "XmlLanguage.h"
#include "Model_MsgHelper.h"

namespace {

// Used for parsing, display and getTime() alike, and it must match what clockText() writes,
// because the constructor may parse that text back.
const QString kRangeTimeFormat = QStringLiteral("hh:mm:ss");

// Pads each part to two digits and drops milliseconds: 9:05:03 becomes "09:05:03".
QString clockText(QTime t)
{
    return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

// Free functions have no tr(), so the translation context is named explicitly.
QString rangeDialogText(const char* text)
{
    return QCoreApplication::translate("vnModifyDownloadTime", text);
}

QLabel* rangeLabel_(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* rangeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumSize(75, 25);
    return button;
}

} // namespace

vnModifyDownloadTime::vnModifyDownloadTime(QString startText, QString endText, QTime minTime, QTime maxTime,
                                           bool isStart, QWidget* parent)
    : Widget_DialogBase(parent), m_bStart(isStart), m_startText(std::move(startText)), m_endText(std::move(endText)),
      m_minTime(minTime), m_maxTime(maxTime)
{
    setObjectName(QStringLiteral("vnModifyDownloadTime"));
    resize(305, 227);
    const QString minText = clockText(m_minTime);
    const QString maxText = clockText(m_maxTime);
    // An empty end text means the latest allowed time. It has to be filled in before m_end is
    // parsed and before the labels below use it.
    if (m_endText.isEmpty()) m_endText = maxText;
    m_start = QTime::fromString(m_startText, kRangeTimeFormat);
    m_end = QTime::fromString(m_endText, kRangeTimeFormat);

    auto* range = new QGridLayout;
    range->addWidget(rangeLabel_(QStringLiteral("label_3"), LoadStringFromID(798), this), 0, 0);
    range->addWidget(rangeLabel_(QStringLiteral("label_StartTime"), m_startText, this), 1, 0);
    range->addWidget(rangeLabel_(QStringLiteral("label_2"), QStringLiteral("~"), this), 1, 1);
    range->addWidget(rangeLabel_(QStringLiteral("label_4"), LoadStringFromID(799), this), 0, 2);
    m_pEndLabel = rangeLabel_(QStringLiteral("label_EndTime"), m_endText, this);
    range->addWidget(m_pEndLabel, 1, 2);

    auto* edit = new QHBoxLayout;
    QLabel* caption = rangeLabel_(QStringLiteral("Timelabel"), LoadStringFromID(m_bStart ? 798 : 799), this);
    caption->setMinimumSize(75, 25);
    m_pTimeEdit = new QTimeEdit(this);
    m_pTimeEdit->setObjectName(QStringLiteral("m_ptimeEdit"));
    m_pTimeEdit->setMinimumSize(75, 25);
    m_pTimeEdit->setDisplayFormat(kRangeTimeFormat);
    m_pTimeEdit->setTime(m_bStart ? m_start : m_end);
    // Shows the span open to the edited end. With limits 08:00:00 and 10:00:00 and a range of
    // 08:30:00 to 09:00:00, editing the start shows "08:00:00~09:00:00" and editing the end shows
    // "08:30:00~10:00:00".
    m_pRangeLabel = rangeLabel_(QStringLiteral("label"),
                               m_bStart ? QStringLiteral("%1~%2").arg(minText, m_endText)
                                        : QStringLiteral("%1~%2").arg(m_startText, maxText),
                               this);
    edit->addWidget(caption);
    edit->addWidget(m_pTimeEdit);
    edit->addWidget(m_pRangeLabel);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = rangeButton(rangeDialogText("Ok"), this);
    QPushButton* cancel = rangeButton(rangeDialogText("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addStretch();
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(edit);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &vnModifyDownloadTime::onOk);
    // Cancelling does not reset the time edit, so getTime() still returns the edited value and the
    // caller must go by the result code.
    connect(cancel, &QPushButton::clicked, this, [this] { emit doneRequest(kResultCancelled, nullptr); });
}

QString vnModifyDownloadTime::getTime() const
{
    return m_pTimeEdit->time().toString(kRangeTimeFormat);
}

// Sets the edit without checking the range; the check comes in onOk().
void vnModifyDownloadTime::SetTime(QTime time)
{
    m_pTimeEdit->setTime(time);
}

// The outer limit itself is accepted but the fixed end is not, so an accepted range is never
// empty. With a minimum of 08:00:00 and an end of 09:00:00, a start of 08:00:00 or 08:59:59
// passes, 07:59:59 is refused with text 1247 and 09:00:00 with 1250.
void vnModifyDownloadTime::onOk()
{
    const QTime t = m_pTimeEdit->time();
    int refusal = 0;
    if (m_bStart) {
        if (t < m_minTime) refusal = 1247;
        else if (!(t < m_end)) refusal = 1250;
    } else {
        if (!(t > m_start)) refusal = 1249;
        else if (t > m_maxTime) refusal = 1248;
    }
    // A refusal shows its message and returns without doneRequest, leaving the entered time in
    // place to be corrected.
    if (refusal != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(refusal);
        return;
    }
    emit doneRequest(kResultFinished, nullptr);
}
