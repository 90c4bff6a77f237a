#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class Ui_Widget_Playback_CheckBox;

// One line of a filter list: a check box, a colour swatch and a label. An ordinary line
// reports clicks with checked(bool); a tristate line is the switch for all lines and reports
// checkAll(bool), never staying partly checked after a click. Setting the state from code
// emits neither signal.
class Widget_Playback_CheckBox : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Playback_CheckBox(QWidget* parent = nullptr);
    ~Widget_Playback_CheckBox() override;

    void OnInitDlg(QString text, QColor color, bool tristate);
    void setCheckedStatus(Qt::CheckState state);
    void setChecked(bool checked);
    // In tristate mode only a fully checked box counts.
    bool isChecked() const;

signals:
    void checked(bool on);
    void checkAll(bool on);

private:
    void onClicked();

    Ui_Widget_Playback_CheckBox* m_pUi = nullptr;
    bool m_bTristate = false;
};
