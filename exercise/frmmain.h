// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace tobrin {

// The exercise window: a text box whose whole font the controls beside it
// set, a date label fed by two option buttons and three scroll bars, a
// clock and a Quit button. All of its state is in its controls.
class frmmain : public QWidget {
    Q_OBJECT

public:
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // Controls
    QPushButton* cmdquit = nullptr;
    QPlainTextEdit* txtkeimeno = nullptr;
    QLabel* lbltime = nullptr;
    QGroupBox* frame1 = nullptr;
    QCheckBox* chkbold = nullptr;
    QCheckBox* chkunderline = nullptr;
    QCheckBox* chkitalics = nullptr;
    QGroupBox* frame2 = nullptr;
    QRadioButton* optshow = nullptr;
    QRadioButton* opthide = nullptr;
    QLabel* lbldate = nullptr;
    QListWidget* lstfonts = nullptr;
    QComboBox* cmbfontsize = nullptr;
    QScrollBar* hscrday = nullptr;
    QScrollBar* hscrmonth = nullptr;
    QScrollBar* hscryear = nullptr;
    QTimer* timer1 = nullptr;

    // A check box's value: 0 unchecked, 1 checked, 2 greyed.
    static int Value(const QCheckBox* box);

    // Handlers
    void Form_Load();

    void chkbold_Click();
    void chkunderline_Click();
    void chkitalics_Click();

    void optshow_Click();
    void opthide_Click();

    void lstfonts_Click();
    void cmbfontsize_Click();
    void cmbfontsize_LostFocus();

    void hscrday_Change();
    void hscrmonth_Change();
    void hscryear_Change();

    void timer1_Timer();
    void cmdquit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void fitTexts();
    void applyColours();
    static QString composedText(qint16 day, qint16 month, qint16 year);
    QString composedDate() const;
    void focusMoved(QWidget* now);

    bool m_placed = false;
    // The control of this window that last held the focus.
    const QWidget* m_lastFocus = nullptr;
};

} // namespace tobrin
