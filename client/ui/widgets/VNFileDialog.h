#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

// One-shot wrapper around QFileDialog: the caller fills in mode, folder and filters, calls
// showDialog() and reads the chosen paths. Each wrapper shows its dialog once, over the window
// that opened it: centred on it, inside its screen and no larger than it.
class VNFileDialog : public QObject
{
    Q_OBJECT

public:
    // Runs a prepared dialog for the wrapper and returns its QDialog result. The default runs
    // it modally; tests install one that selects paths without a screen.
    using Runner = std::function<int(QFileDialog&, const VNFileDialog&)>;

    // window: the window (or any widget of it) that opens the dialog.
    explicit VNFileDialog(QWidget* window);
    ~VNFileDialog() override;

    void showDialog();

    // Asks for a folder, starting in start: the folder chosen, or an empty text when none was.
    static QString chooseFolder(QWidget* window, const QString& start);

    // Replaces the runner of every wrapper and returns the one it replaces. An empty runner
    // restores the modal one.
    static Runner setRunner(Runner runner);

    bool m_bUseOption = false;
    QString m_strFilter;
    QString m_strDir;
    // In: the name a save dialog starts with (none when empty). Out: the first chosen path.
    QString m_strFile;
    QString m_strSelFilter;
    QStringList m_filters;
    QStringList m_files;
    QFileDialog* m_pDialog = nullptr;
    QFileDialog::Option m_option{};
    QFileDialog::FileMode m_fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode m_acceptMode = QFileDialog::AcceptOpen;

private:
    // Sizes the dialog to fit the opening window and centres it there.
    void placeOverWindow();

    QPointer<QWidget> m_window;
};
