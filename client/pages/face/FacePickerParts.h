#pragma once

// Parts that the face pickers (the device face picker and the attendance person picker)
// share: the result grid's hidden check-all box, the page and day buttons' sprites, and the
// start of the snapped-face time range with its day spans.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QIntValidator>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QList>
#include <QString>

#include "ResFun.h"
#include "SSToolButton.h"
#include "VNSearchPicWidget.h"
#include "XmlLanguage.h"

namespace facePickerParts {

// Interface strings of the forms.
constexpr int kStartTimeTextId = 798;
constexpr int kEndTimeTextId = 799;
constexpr int kSearchTextId = 764;
constexpr int kSelectAllTextId = 795;
constexpr int kSaveTextId = 224;
constexpr int kDeleteTextId = 54;
constexpr int kChannelsTextId = 921;
constexpr int kNameTextId = 486;
constexpr int kOneDayTextId = 999;
constexpr int kDaysTextId = 1000;
constexpr int kWeekTextId = 1001;
constexpr int kMonthTextId = 1002;
constexpr int kWeekDays = 7;
constexpr int kMonthDays = 30;
// Sprite arguments of the page and day buttons.
constexpr int kSpriteKind = 3;
constexpr int kSpriteSlice = 16;
constexpr int kSpriteStates = 6;

// Sets `box` from the grid's checked tiles (none, all or some) and returns how many are
// checked. Counted from the grid: every page fill reports an unchecked state, so a running
// count would drift below zero.
inline int reflectGridChecks(VNSearchPicWidget* grid, QCheckBox* box)
{
    QList<QJsonObject> checked;
    grid->getSelPic(checked);
    const int count = checked.size();
    if (count == 0) {
        box->setCheckState(Qt::Unchecked);
    } else if (count == grid->picCount()) {
        box->setCheckState(Qt::Checked);
    } else {
        box->setCheckState(Qt::PartiallyChecked);
    }
    return count;
}

// Gives a page or day button its themed SVG picture ("faceID/first", ...).
inline void styleStepButton(SSToolButton* button, const char* picture)
{
    button->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true, QStringLiteral("svg")),
                           kSpriteKind, kSpriteSlice, kSpriteStates, 0);
}

// Today from 00:00:00 to 23:59:59, and the spans of days the range steps by (the span in
// days as each item's data), the first one chosen.
inline void initSnappedRange(QDateTimeEdit* start, QDateTimeEdit* end, QComboBox* days)
{
    const QDate today = QDate::currentDate();
    start->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    end->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    days->addItem(QStringLiteral("1") + LoadStringFromID(kOneDayTextId), 1);
    for (int n = 2; n <= 6; ++n) {
        days->addItem(QString::number(n) + LoadStringFromID(kDaysTextId), n);
    }
    days->addItem(LoadStringFromID(kWeekTextId), kWeekDays);
    days->addItem(LoadStringFromID(kMonthTextId), kMonthDays);
    days->setCurrentIndex(0);
}

// What the two pickers' forms share, set up alike: the texts, the page and day buttons'
// pictures, the page box's range (1 to `maxPage`), the hidden check-all box of the grid and
// the snapped-face range with its search button off until a face node is chosen.
template <typename Form>
void initForm(Form& ui, int maxPage)
{
    ui.m_pLabStartTime->setText(LoadStringFromID(kStartTimeTextId));
    ui.m_pLabEndTime->setText(LoadStringFromID(kEndTimeTextId));
    ui.m_pBtnSearch->setText(LoadStringFromID(kSearchTextId));
    ui.m_pChkAll->setText(LoadStringFromID(kSelectAllTextId));
    ui.m_pBtnOK->setText(LoadStringFromID(kSaveTextId));
    ui.m_pBtnCancel->setText(LoadStringFromID(kDeleteTextId));
    ui.m_pBtnChannels->setText(LoadStringFromID(kChannelsTextId));
    ui.m_pLabName->setText(LoadStringFromID(kNameTextId));
    ui.m_pLabPage->setText(QStringLiteral("/999999"));
    styleStepButton(ui.m_pBtnFirst, "faceID/first");
    styleStepButton(ui.m_pBtnPrev, "faceID/prev");
    styleStepButton(ui.m_pBtnNext, "faceID/next");
    styleStepButton(ui.m_pBtnLast, "faceID/last");
    styleStepButton(ui.m_pBtnPrevDay, "faceID/prev");
    styleStepButton(ui.m_pBtnNextDay, "faceID/next");
    ui.m_pEditPage->setValidator(new QIntValidator(1, maxPage, ui.m_pEditPage));
    initSnappedRange(ui.m_pDateStart, ui.m_pDateEnd, ui.m_pComDay);
    ui.m_pBtnSearch->setEnabled(false);
    ui.m_pChkAll->hide();
}

}  // namespace facePickerParts
