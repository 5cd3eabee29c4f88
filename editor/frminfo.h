// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvane {

// The about window: a borderless strip with the credit line and an OK
// button. It belongs to no other window and is destroyed by its OK.
class frminfo : public QWidget {
    Q_OBJECT

public:
    frminfo();

    // Controls
    QLabel* lblinfo = nullptr;
    QPushButton* cmdreturn = nullptr;

    // Handlers
    void Form_Load();
    void cmdreturn_Click();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvane
