/*
 * Builds a line edit inside a frame and turns a click on its trailing action into a searchRequest
 * signal. The constructor lets setupUi create the edit, then hangs the action on it.
 * searchBtnClicked reads the edit at the moment of the click, so no second copy of the text is
 * kept.
 */
#include "Widget_SearchBox.h"

#include "LazyIconEngine.h"
#include "XmlLanguage.h"
#include "ResFun.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
constexpr int kSearchText = 764;
constexpr int kSpacing = 6;
} // namespace

Widget_SearchBox::Widget_SearchBox(QWidget *parent)
    : QFrame(parent)
{
    // Has to come first: it creates m_pSearchEdt, which the lines below use.
    setupUi();
    m_pSearchEdt->setText(LoadStringFromID(kSearchText));
    m_pSearchAction = new QAction(m_pSearchEdt);
    m_pSearchAction->setIcon(
        LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("playback/SearchInput"))));
    m_pSearchEdt->addAction(m_pSearchAction, QLineEdit::TrailingPosition);
    connect(m_pSearchAction, &QAction::triggered, this, &Widget_SearchBox::searchBtnClicked);
}

Widget_SearchBox::~Widget_SearchBox() = default;

void Widget_SearchBox::setupUi()
{
    setObjectName(QStringLiteral("Widget_SearchBox"));
    setWindowTitle(QStringLiteral("Form"));
    resize(205, 32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setMinimumSize(0, 0);
    // Caps the height alone, at 32 pixels; QWIDGETSIZE_MAX leaves the width free.
    setMaximumSize(QWIDGETSIZE_MAX, 32);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);

    m_pSearchEdt = new QLineEdit(this);
    m_pSearchEdt->setObjectName(QStringLiteral("searchEdt"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_pSearchEdt->setSizePolicy(policy);
    m_pSearchEdt->setMinimumHeight(25);
    m_pSearchEdt->setAutoFillBackground(false);
    layout->addWidget(m_pSearchEdt, 1);
    layout->setSpacing(kSpacing);
}

void Widget_SearchBox::searchBtnClicked()
{
    const QString text = m_pSearchEdt->text();
    // A text made only of blanks is not empty and is still sent.
    if (!text.isEmpty())
        emit searchRequest(text);
}
