// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessible.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QVariant>

namespace runtime {

namespace {

const char* const kRole = "kt_accessibleRole";
const char* const kOwn = "kt_ownWindow";

// Qt keeps a tool bar's extension button as a hidden child: no screen
// reader is to meet it.
class ToolBarInterface : public QAccessibleWidget {
public:
    explicit ToolBarInterface(QWidget* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}

    int childCount() const override { return int(shown().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = shown();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return int(shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> shown() const
    {
        QList<QWidget*> children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !w->isHidden())
                children.append(w);
        }
        return children;
    }
};

// A label of the programs' windows: one named for what it shows keeps its
// name and is read its text as its description; any other is named by its
// text.
class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const QString shown = static_cast<QLabel*>(widget())->text();
        const bool named = !widget()->accessibleName().isEmpty();
        if (t == QAccessible::Name && !named)
            return shown;
        if (t == QAccessible::Description && named && !shown.isEmpty())
            return shown;
        return QAccessibleWidget::text(t);
    }
};

#if defined(Q_OS_UNIX)
// Qt names a combo box by its text here and leaves the name to a label
// beside it; one with a name of its own keeps it.
class NamedComboInterface : public QAccessibleWidget {
public:
    explicit NamedComboInterface(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || (t == QAccessible::Name && widget()->accessibleName().isEmpty()))
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QObject*> all = parts();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(parts().indexOf(child->object())) : -1;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QList<QObject*> parts() const
    {
        QList<QObject*> all{combo()->view()};
        if (combo()->lineEdit())
            all.append(combo()->lineEdit());
        return all;
    }
};
#endif

QAccessibleInterface* ownInterface(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRole);
    if (role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    if (qobject_cast<QToolBar*>(widget))
        return new ToolBarInterface(widget);
    // Made at the first event of a control, which may come before its
    // name: what the interfaces do with the name is decided when asked.
    if (!widget->window()->property(kOwn).toBool())
        return nullptr;
#if defined(Q_OS_UNIX)
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return new NamedComboInterface(combo);
#endif
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new LabelInterface(label);
    return nullptr;
}

} // namespace

void installAccessibility(QWidget* window)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(ownInterface);
    }
    if (window)
        window->setProperty(kOwn, true);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    installAccessibility(nullptr);
    widget->setProperty(kRole, int(role));
}

void nameScrollBars(QAbstractScrollArea* area, const QString& horizontal, const QString& vertical)
{
    area->horizontalScrollBar()->setAccessibleName(horizontal);
    area->verticalScrollBar()->setAccessibleName(vertical);
}

} // namespace runtime
