// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statusbar.h"

#include "runtime/accessible.h"
#include "runtime/failure.h"
#include "runtime/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

namespace kelvane {

// Lays out a row of labels as fixed-width panels, shows text in them by number, and turns a left
// click into the number of the panel under it. Panel numbers start at 1, and lookups by number go
// through one checked accessor that throws for a number outside the row. One panel can also follow
// the Caps Lock state: an application-wide event filter rereads the state, and a change recolours
// that panel and renews its accessible description.
StatusBar::StatusBar(const QList<int>& panelWidths, QWidget* parent) : QWidget(parent)
{
    runtime::setAccessibleRole(this, QAccessible::StatusBar);
    int left = 0;
    for (int width : panelWidths) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        panel->setTextFormat(Qt::PlainText);
        // Clicks go to the bar, which knows the panel's number.
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->setGeometry(left, 0, width, height());
        left += width;
        m_panels.append(panel);
    }
}

int StatusBar::panelCount() const
{
    return int(m_panels.size());
}

QString StatusBar::panelText(int panel) const
{
    return at(panel)->text();
}

void StatusBar::setPanelText(int panel, const QString& text)
{
    at(panel)->setText(text);
}

QLabel* StatusBar::panelWidget(int panel) const
{
    return at(panel);
}

QLabel* StatusBar::at(int panel) const
{
    // With three panels, 1 to 3 pass and become indexes 0 to 2; 0, 4 and negative numbers throw.
    if (panel < 1 || panel > m_panels.size())
        throw runtime::Failure(QStringLiteral("Δεν υπάρχει το τμήμα %1 της γραμμής κατάστασης.").arg(panel));
    return m_panels.at(panel - 1);
}

void StatusBar::followCapsLock(int panel)
{
    m_caps = at(panel);
    // Every window's keys and the program's coming to the front pass here.
    qApp->installEventFilter(this);
    // And the key pressed while another program has the focus, where the
    // platform tells of it.
    connect(runtime::CapsLockNotices::instance(), &runtime::CapsLockNotices::changed, this,
            &StatusBar::readCapsLock, Qt::UniqueConnection);
    readCapsLock();
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The key locks as it goes down and unlocks as it comes up.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_CapsLock)
            readCapsLock();
        break;
    case QEvent::ApplicationStateChange:
        // Caps Lock may have changed while another program had the keyboard, so it is read again
        // on return.
        if (watched == qApp && static_cast<QApplicationStateChangeEvent*>(event)->applicationState()
                                   == Qt::ApplicationActive)
            readCapsLock();
        break;
    default:
        break;
    }
    // The base class's answer is passed on, so watching a key does not keep it from its target.
    return QWidget::eventFilter(watched, event);
}

void StatusBar::readCapsLock()
{
    const std::optional<bool> on = runtime::capsLockOn();
    // One key press can pass the filter several times on its way through the widgets; only a
    // changed state repaints.
    if (on == m_capsLock)
        return;
    m_capsLock = on;
    showCapsLock();
}

// Dimmed is the colour of disabled text, in this bar's palette as it is now.
void StatusBar::showCapsLock()
{
    if (!m_caps)
        return;
    QPalette colours;
    // True only for a known "off": an unknown state keeps the normal colour. The palette then sets
    // no colours of its own, so the label inherits the bar's again.
    if (m_capsLock == false) {
        const QColor dimmed = palette().color(QPalette::Disabled, QPalette::WindowText);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            colours.setColor(group, QPalette::WindowText, dimmed);
    }
    m_caps->setPalette(colours);
    // A screen reader hears what the colour shows.
    m_caps->setAccessibleDescription(!m_capsLock ? QString()
                                     : *m_capsLock ? QStringLiteral("Κεφαλαία ενεργά")
                                                   : QStringLiteral("Κεφαλαία ανενεργά"));
}

void StatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The dimmed colour is a copy, so it must be taken afresh when the bar's palette changes.
    if (event->type() == QEvent::PaletteChange)
        showCapsLock();
}

void StatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int x = event->position().toPoint().x();
        for (int i = 0; i < m_panels.size(); ++i) {
            const QRect g = m_panels.at(i)->geometry();
            // Only x counts. QRect's right() is the last pixel inside: widths 100 and 50 cover
            // 0–99 and 100–149, so x = 100 gives panel 2, and x = 150 none.
            if (x >= g.left() && x <= g.right()) {
                emit PanelClick(i + 1);
                break;
            }
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    for (QLabel* panel : std::as_const(m_panels))
        panel->resize(panel->width(), event->size().height());
    QWidget::resizeEvent(event);
}

} // namespace kelvane
