#pragma once

// Helpers of the e-map page tests: pictures made at test time, the "E-Map" folder of the
// test's settings file, and modal dialogs answered by the test.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QTimer;

namespace emappagetest {

// Writes a w x h PNG of one colour; its path.
QString MakePng(const QString& path, int w = 40, int h = 30, Qt::GlobalColor colour = Qt::red);
// The picture folder and its base folder (the settings file's folder).
QString EmapFolder();
QString BaseFolder();
// Empties the picture folder.
void ClearEmapFolder();
// Answers the next modal dialog with act, once it is shown. The watch ends after that or
// after five seconds; StopAnswering ends it early.
QTimer* AnswerNextDialog(std::function<void(QDialog&)> act);
void StopAnswering(QTimer* watch);

// The confirm box's Yes of a dialog; false when it has none.
bool PressYes(QDialog& dialog);

}  // namespace emappagetest
