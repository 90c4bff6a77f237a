#include "AddOptionDialog.h"

#include <QPushButton>

#include "XmlLanguage.h"
#include "ui_AddOptionDialog.h"

namespace addoption {
constexpr int kLocalImageTextId = 791;
constexpr int kCaptureImageTextId = 792;
}  // namespace addoption

AddOptionDialog::AddOptionDialog(QWidget* parent) : Widget_DialogBase(parent), m_pUi(new Ui_AddOptionDialog)
{
    m_pUi->setupUi(this);
    m_pUi->m_pBtnLocal->setText(LoadStringFromID(addoption::kLocalImageTextId));
    m_pUi->m_pBtnCaptrue->setText(LoadStringFromID(addoption::kCaptureImageTextId));
    connect(m_pUi->m_pBtnLocal, &QPushButton::clicked, this, [this] { choose(kLocalImage); });
    connect(m_pUi->m_pBtnCaptrue, &QPushButton::clicked, this, [this] { choose(kCaptureImage); });
}

AddOptionDialog::~AddOptionDialog()
{
    delete m_pUi;
}

void AddOptionDialog::choose(int option)
{
    m_nOption = option;
    emit doneRequest(kResultFinished, nullptr);
}
