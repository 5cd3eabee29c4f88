#include "accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QToolBar>
#include <QVariant>

namespace runtime {

namespace {

const char* const kRole = "kt_accessibleRole";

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

// A label named for what it shows: the name stays, the text is read as its
// description.
class NamedLabelInterface : public QAccessibleWidget {
public:
    explicit NamedLabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            const QString shown = static_cast<QLabel*>(widget())->text();
            if (!shown.isEmpty())
                return shown;
        }
        return QAccessibleWidget::text(t);
    }
};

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
    auto* label = qobject_cast<QLabel*>(widget);
    if (label && !label->accessibleName().isEmpty())
        return new NamedLabelInterface(label);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(ownInterface);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    installAccessibility();
    widget->setProperty(kRole, int(role));
}

} // namespace runtime
