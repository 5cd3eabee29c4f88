// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;

namespace kelvane {

// A strip of text panels side by side. A click on any panel reports that
// panel's number, counted from 1 at the left edge.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    // One panel for each width, in pixels, from left to right.
    StatusBar(const QList<int>& panelWidths, QWidget* parent = nullptr);

    int panelCount() const;
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    QLabel* panelWidget(int panel) const;

    // Has a panel tell the state of Caps Lock: its text in the panel's
    // colour while the key is on, dimmed while it is off, read again when
    // the key is pressed in any window of the program, when the program
    // comes to the front and whenever the platform tells of a change, as
    // X11 does whichever program has the focus. Where the state cannot be
    // read it keeps its look.
    void followCapsLock(int panel);

signals:
    void PanelClick(int panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* at(int panel) const;
    void readCapsLock();
    void showCapsLock();

    QList<QLabel*> m_panels;
    QLabel* m_caps = nullptr;
    std::optional<bool> m_capsLock;
};

} // namespace kelvane
