// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QWidget>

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

signals:
    void PanelClick(int panel);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* at(int panel) const;
    QList<QLabel*> m_panels;
};

} // namespace kelvane
