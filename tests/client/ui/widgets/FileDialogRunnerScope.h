#pragma once

#include "VNFileDialog.h"

// Installs a file-dialog runner for one test and puts the previous one back afterwards.
class FileDialogRunnerScope
{
public:
    explicit FileDialogRunnerScope(VNFileDialog::Runner runner)
        : m_previous(VNFileDialog::setRunner(std::move(runner)))
    {
    }
    ~FileDialogRunnerScope() { VNFileDialog::setRunner(std::move(m_previous)); }
    FileDialogRunnerScope(const FileDialogRunnerScope&) = delete;
    FileDialogRunnerScope& operator=(const FileDialogRunnerScope&) = delete;

private:
    VNFileDialog::Runner m_previous;
};
