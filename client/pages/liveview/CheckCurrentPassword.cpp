#include "CheckCurrentPassword.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include <utility>

#include "XmlLanguage.h"
#include "ui_CheckCurrentPassword.h"

namespace {

constexpr int kTextPrompt = 1265;
constexpr int kTextOk = 754;
constexpr int kTextCancel = 28;
constexpr int kTextWrongPassword = 1264;
constexpr int kBaseScreenWidth = 1920;
constexpr int kBaseScreenHeight = 1080;

} // namespace

CheckCurrentPassword::CheckCurrentPassword(QWidget* parent, QString password)
    : Widget_DialogBase(parent), ui(new Ui::CheckCurrentPassword), m_password(std::move(password))
{
    ui->setupUi(this);
    CreateLayout();
    connect(ui->m_pBtnOK, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnOkClicked);
    connect(ui->m_pBtnCancel, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnCancelClicked);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize scaled = sizeForScreen(screen->geometry().size(), size());
        if (scaled != size()) {
            setFixedSize(scaled);
        }
    }
}

CheckCurrentPassword::~CheckCurrentPassword()
{
    delete ui;
}

QSize CheckCurrentPassword::sizeForScreen(const QSize& screen, const QSize& form)
{
    if (screen.height() <= kBaseScreenHeight || screen.height() % kBaseScreenHeight != 0) {
        return form;
    }
    return QSize(screen.width() * form.width() / (form.width() + kBaseScreenWidth),
                 screen.height() * form.height() / (form.height() + kBaseScreenHeight));
}

void CheckCurrentPassword::CreateLayout()
{
    ui->label->setText(LoadStringFromID(kTextPrompt));
    ui->m_pBtnOK->setText(LoadStringFromID(kTextOk));
    ui->m_pBtnCancel->setText(LoadStringFromID(kTextCancel));
    ui->m_pBtnOK->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    ui->lineEdit->setEchoMode(QLineEdit::Password);
    ui->lineEdit->setMaxLength(m_maxLength);
}

void CheckCurrentPassword::SetMaxLength(int length)
{
    m_maxLength = length;
    ui->lineEdit->setMaxLength(length);
}

void CheckCurrentPassword::OnBtnOkClicked()
{
    const QString typed = ui->lineEdit->text();
    if (m_password.isEmpty()) {
        auto* result = new QObject;
        result->setProperty("text", typed);
        emit doneRequest(kResultFinished, result);
        return;
    }
    if (typed == m_password) {
        emit doneRequest(kResultFinished, nullptr);
        return;
    }
    QToolTip::showText(ui->lineEdit->mapToGlobal(QPoint(0, 0)), LoadStringFromID(kTextWrongPassword), ui->lineEdit);
}

void CheckCurrentPassword::OnBtnCancelClicked()
{
    emit doneRequest(kResultCancelled, nullptr);
}
