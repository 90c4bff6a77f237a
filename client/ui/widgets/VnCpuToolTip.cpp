/*
 * Builds a small tooltip window of five labels in a three-row form, whose third row has a caption
 * from the language table. Init() runs once from the constructor and creates everything, so
 * setTexts() can be called at any time afterwards and only replaces the label texts.
 */
#include "VnCpuToolTip.h"

#include "XmlLanguage.h"

#include <QFormLayout>
#include <QLabel>

namespace {
constexpr int kLoginTimeCaption = 128;
constexpr int kFormSpacing = 5;
constexpr int kFormMargin = 5;
} // namespace

VnCpuToolTip::VnCpuToolTip(QWidget *parent)
    : QFrame(parent)
{
    Init();
}

VnCpuToolTip::~VnCpuToolTip() = default;

void VnCpuToolTip::Init()
{
    m_pLabA = new QLabel(this);
    m_pLabB = new QLabel(this);
    m_pLabC = new QLabel(this);
    m_pLabD = new QLabel(this);
    m_pLabE = new QLabel(this);
    m_pLabA->setObjectName(QStringLiteral("labelA"));
    m_pLabB->setObjectName(QStringLiteral("labelB"));
    m_pLabC->setObjectName(QStringLiteral("labelC"));
    m_pLabD->setObjectName(QStringLiteral("labelD"));
    m_pLabE->setObjectName(QStringLiteral("time"));
    m_pLabE->setStyleSheet(QStringLiteral("font-size:11px;"));

    m_pLayout = new QFormLayout(this);
    m_pLayout->addRow(m_pLabA, m_pLabC);
    m_pLayout->addRow(m_pLabB, m_pLabD);
    m_pLayout->addRow(LoadStringFromID(kLoginTimeCaption), m_pLabE);
    m_pLayout->setSpacing(kFormSpacing);
    m_pLayout->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);

    // Makes the frame a top-level window even when it has a parent; the parent still owns it.
    setWindowFlags(Qt::ToolTip);
    // Hidden explicitly, since showing the frame would otherwise show these children too;
    // setTexts() still fills them.
    m_pLabB->hide();
    m_pLabD->hide();
}

void VnCpuToolTip::setTexts(const QString &a, const QString &b, const QString &c,
                            const QString &d, const QString &e)
{
    m_pLabA->setText(a);
    m_pLabB->setText(b);
    m_pLabC->setText(c);
    m_pLabD->setText(d);
    m_pLabE->setText(e);
}
