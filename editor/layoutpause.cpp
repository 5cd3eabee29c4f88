#include "layoutpause.h"

#include <QEvent>

namespace kelvane {

LayoutPause::LayoutPause(QObject* layout) : m_layout(layout)
{
    layout->installEventFilter(this);
}

bool LayoutPause::eventFilter(QObject* watched, QEvent* event)
{
    return watched == m_layout && event->type() == QEvent::Timer;
}

} // namespace kelvane
