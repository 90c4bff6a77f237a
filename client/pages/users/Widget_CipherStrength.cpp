/*
 * Rates a password by its length and its mix of characters and shows the result by recolouring
 * three bars. Each text change goes through levelOf(), which only computes, and then
 * SetPasswordLevel(), which swaps the bars' style sheets. No level is stored, so the bars depend
 * on the last call alone.
 */
#include "Widget_CipherStrength.h"

#include <QHBoxLayout>
#include <QRegularExpression>

Widget_CipherStrength::Widget_CipherStrength(QWidget* parent) : QWidget(parent)
{
    m_pLevel1 = new QWidget(this);
    m_pLevel2 = new QWidget(this);
    m_pLevel3 = new QWidget(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(0);
    layout->addWidget(m_pLevel1);
    layout->addSpacing(kBarSpacing);
    layout->addWidget(m_pLevel2);
    layout->addSpacing(kBarSpacing);
    layout->addWidget(m_pLevel3);

    m_strGreen = QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(80,198,100);  border-radius: 10px;}");
    m_strYellow = QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(255,210,55);  border-radius: 10px;}");
    m_strRed = QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(228,51,51);  border-radius: 10px;}");
    m_strGrey = QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(231,233,234);  border-radius: 10px;}");

    for (QWidget* bar : {m_pLevel1, m_pLevel2, m_pLevel3}) {
        bar->setMinimumWidth(kBarMinWidth);
        bar->setFixedHeight(kBarHeight);
        // The object name must equal the #Widget_Password_Level selector in the four sheets, or
        // the colours do not apply.
        bar->setObjectName(tr("Widget_Password_Level"));
        // Plain QWidgets paint their style-sheet background only with this attribute.
        bar->setAttribute(Qt::WA_StyledBackground, true);
        bar->setStyleSheet(m_strGrey);
    }
}

Widget_CipherStrength::Level Widget_CipherStrength::levelOf(const QString& text)
{
    if (text.isEmpty()) {
        return kLevelNone;
    }
    // Length is tested before variety, so "aB3$" is weak although it holds all four kinds.
    if (text.size() < kMinStrongLength) {
        return kLevelWeak;
    }
    // Built on the first call that gets this far and reused afterwards. The last pattern takes
    // whatever the ASCII ranges leave out, so a space or an accented letter counts as "other".
    static const QRegularExpression kinds[] = {
        QRegularExpression(QStringLiteral("[A-Z]+")),
        QRegularExpression(QStringLiteral("([a-z]+)")),
        QRegularExpression(QStringLiteral("((\\d+))")),
        QRegularExpression(QStringLiteral("([^A-Za-z0-9]+)")),
    };
    int found = 0;
    for (const QRegularExpression& kind : kinds) {
        if (kind.match(text).hasMatch()) {
            ++found;
        }
    }
    // "password" has one kind and is weak, "passw0rd" has two and is medium, "Passw0rd" has three
    // and is strong.
    if (found >= 3) {
        return kLevelStrong;
    }
    return found == 2 ? kLevelMedium : kLevelWeak;
}

void Widget_CipherStrength::SetPasswordLevel(unsigned char level)
{
    // All three start grey, so each case names only the bars it lights and an unknown level leaves
    // them all grey.
    const QString* sheets[3] = {&m_strGrey, &m_strGrey, &m_strGrey};
    switch (level) {
    case kLevelWeak:
        sheets[0] = &m_strRed;
        break;
    case kLevelMedium:
        sheets[0] = &m_strYellow;
        sheets[1] = &m_strYellow;
        break;
    case kLevelStrong:
        sheets[0] = &m_strGreen;
        sheets[1] = &m_strGreen;
        sheets[2] = &m_strGreen;
        break;
    default:
        break;
    }
    m_pLevel1->setStyleSheet(*sheets[0]);
    m_pLevel2->setStyleSheet(*sheets[1]);
    m_pLevel3->setStyleSheet(*sheets[2]);
}

void Widget_CipherStrength::HideStrengthLab() {}

void Widget_CipherStrength::onPasswordEditTextChange(QString text)
{
    SetPasswordLevel(static_cast<unsigned char>(levelOf(text)));
}
