// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "style.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVariant>
#include <cmath>
#include <variant>

namespace runtime {

namespace {

const char* const kBackdrop = "kt_backdrop";

// The focus cue of a list's current row, inside the row.
constexpr int kRowRingWidth = 2;

QRegion ringRegion(const QRect& outer, int width)
{
    return QRegion(outer) - QRegion(outer.adjusted(width, width, -width, -width));
}

double luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The colour that a control stands on: the nearest of its containers that
// fills itself, or the window.
QColor backdropOf(const QWidget* control)
{
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        const QVariant role = w->property(kBackdrop);
        if (role.isValid())
            return w->palette().color(QPalette::ColorRole(role.toInt()));
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return control->palette().color(QPalette::Window);
}

// The colour of a control's own face: the field of a text box, list or
// editable box, the button colour of the others.
QColor faceOf(const QWidget* control)
{
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(control))
        return area->viewport()->palette().color(area->viewport()->backgroundRole());
    const auto* combo = qobject_cast<const QComboBox*>(control);
    if ((combo && combo->isEditable()) || qobject_cast<const QLineEdit*>(control)
        || qobject_cast<const QAbstractSpinBox*>(control))
        return control->palette().color(QPalette::Base);
    // They draw nothing around their box and caption.
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return backdropOf(control);
    return control->palette().color(QPalette::Button);
}

// The ring's colour for a control: it must stand out against the control's
// face, which it borders, and the colour around it, which it covers.
QColor ringColour(const QWidget* control)
{
    return standOutColour(control->palette(), {faceOf(control), backdropOf(control)});
}

// The control whose focus a widget holds for it: a text box or list for its
// viewport, a combo or spin box for its field.
QWidget* controlOf(QWidget* widget)
{
    while (widget && !widget->isWindow()) {
        QWidget* parent = widget->parentWidget();
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
        const auto* combo = qobject_cast<const QComboBox*>(parent);
        // Not any focus proxy: a button box hands its focus to a button.
        const bool part = (area && area->viewport() == widget) || (combo && combo->lineEdit() == widget)
                          || qobject_cast<const QAbstractSpinBox*>(parent);
        if (!part)
            break;
        widget = parent;
    }
    return widget;
}

// The control that gets the ring when `focus` holds the focus, or none: a
// window itself, a popup (the popup is its own cue), a control of a
// sub-window, where a frame cannot follow, or a menu bar, whose cue is the
// title the keys are on.
QWidget* ringedControl(QWidget* focus)
{
    QWidget* control = controlOf(focus);
    if (!control || control->isWindow() || control->window()->windowType() == Qt::Popup
        || control->parentWidget()->windowType() == Qt::SubWindow || qobject_cast<const QMenuBar*>(control))
        return nullptr;
    return control;
}

const QFocusFrame* ringOf(const QStyleOption* option, const QWidget* widget)
{
    if (auto* frame = qobject_cast<const QFocusFrame*>(widget))
        return frame;
    return option ? qobject_cast<const QFocusFrame*>(option->styleObject) : nullptr;
}

// A copy of a style option without the focus, in its own type, so that the
// platform's style adds no focus cue of its own; the option itself where
// its type is not one that carries a cue.
using AnyOption = std::variant<std::monostate, QStyleOption, QStyleOptionButton, QStyleOptionFrame,
                               QStyleOptionComboBox, QStyleOptionSpinBox, QStyleOptionSlider, QStyleOptionToolButton,
                               QStyleOptionGroupBox, QStyleOptionTab>;

template <class Typed>
bool copyAs(const QStyleOption* option, AnyOption& copy)
{
    const auto* typed = qstyleoption_cast<const Typed*>(option);
    if (!typed || typed->type != option->type)
        return false;
    copy = *typed;
    return true;
}

const QStyleOption* unfocused(const QStyleOption* option, AnyOption& copy)
{
    // A list's rows keep it: their cue is ours (PE_FrameFocusRect).
    if (!option || !(option->state & QStyle::State_HasFocus) || option->type == QStyleOption::SO_ViewItem)
        return option;
    const bool copied = copyAs<QStyleOptionButton>(option, copy) || copyAs<QStyleOptionFrame>(option, copy)
                        || copyAs<QStyleOptionComboBox>(option, copy) || copyAs<QStyleOptionSpinBox>(option, copy)
                        || copyAs<QStyleOptionSlider>(option, copy) || copyAs<QStyleOptionToolButton>(option, copy)
                        || copyAs<QStyleOptionGroupBox>(option, copy) || copyAs<QStyleOptionTab>(option, copy)
                        || (option->type == QStyleOption::SO_Default && (copy = *option, true));
    if (!copied)
        return option;
    QStyleOption* result = std::visit(
        [](auto& held) -> QStyleOption* {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return nullptr;
            else
                return &held;
        },
        copy);
    result->state &= ~QStyle::State_HasFocus;
    return result;
}

// The platform's style with one focus cue of ours: a ring around the control
// that holds the focus, drawn on a focus frame above it, shown whenever it
// holds the focus, and a ring inside a list's current row.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    ~ProgramStyle() override { delete m_ring; }

    void follow(QWidget* focus)
    {
        QWidget* control = ringedControl(focus);
        if (!control) {
            // Nothing of it stays behind in a window.
            delete m_ring;
            return;
        }
        if (!m_ring) {
            m_ring = new QFocusFrame(control);
            m_ring->setObjectName(QStringLiteral("kt_focusring"));
        }
        m_ring->setWidget(control);
        m_ring->update();
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if ((metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) && ringOf(option, widget))
            return kFocusRingWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (const QFocusFrame* ring = ringOf(option, widget)) {
            if (hint == SH_FocusFrame_AboveWidget)
                return 1;
            auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(data);
            if (hint == SH_FocusFrame_Mask && mask) {
                mask->region = ringRegion(option ? option->rect : ring->rect(), kFocusRingWidth);
                return 1;
            }
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            // Every other control's cue is its ring.
            if (const auto* list = qobject_cast<const QAbstractItemView*>(widget))
                drawRowRing(option, painter, list->viewport()->rect());
            return;
        }
        AnyOption copy;
        QProxyStyle::drawPrimitive(element, unfocused(option, copy), painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const QFocusFrame* ring = ringOf(option, widget);
        if (element == CE_FocusFrame && ring) {
            if (ring->widget())
                fillRing(painter, ring->rect(), kFocusRingWidth, ringColour(ring->widget()));
            return;
        }
        AnyOption copy;
        QProxyStyle::drawControl(element, unfocused(option, copy), painter, widget);
        // The platform's style marks a title only once its menu is open.
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)
            && !(option->state & State_Sunken))
            fillRing(painter, option->rect, kRowRingWidth, ringColour(widget));
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        AnyOption copy;
        // The copy has the option's own type, a complex one.
        QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(unfocused(option, copy)),
                                        painter, widget);
    }

private:
    // Told from the selected row's colour and from the others' alike; a
    // row wider than the list has its ring where it is seen.
    static void drawRowRing(const QStyleOption* option, QPainter* painter, const QRect& seen)
    {
        const QColor colour = standOutColour(
            option->palette, {option->palette.color(QPalette::Highlight), option->palette.color(QPalette::Base)});
        fillRing(painter, option->rect & seen, kRowRingWidth, colour);
    }

    static void fillRing(QPainter* painter, const QRect& outer, int width, const QColor& colour)
    {
        painter->save();
        for (const QRect& part : ringRegion(outer, width))
            painter->fillRect(part, colour);
        painter->restore();
    }

    QPointer<QFocusFrame> m_ring;
};

} // namespace

void installStyle()
{
    if (dynamic_cast<ProgramStyle*>(QApplication::style()))
        return;
    // A style of the same kind as the one the platform (or -style) chose,
    // since the application deletes the one it replaces.
    auto* style = new ProgramStyle(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setStyle(style);
    QObject::connect(qApp, &QApplication::focusChanged, style, [style](QWidget*, QWidget* now) { style->follow(now); });
    style->follow(QApplication::focusWidget());
}

void setBackdrop(QWidget* widget, QPalette::ColorRole role)
{
    widget->setProperty(kBackdrop, int(role));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& ground, double ratio)
{
    const QColor from = wanted.toRgb();
    if (contrastRatio(from, ground) >= ratio)
        return from;
    // In whole steps of the colour's channels, so the colour given back is
    // one that is drawn as it is and still reaches the ratio.
    const auto towards = [&](int end, int step) {
        const auto mix = [step, end](int c) { return int(std::lround(c + (end - c) * step / 255.0)); };
        return QColor(mix(from.red()), mix(from.green()), mix(from.blue()));
    };
    for (int step = 1; step <= 255; ++step) {
        for (int end : {255, 0}) {
            const QColor c = towards(end, step);
            if (contrastRatio(c, ground) >= ratio)
                return c;
        }
    }
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    return contrastRatio(white, ground) >= contrastRatio(black, ground) ? white : black;
}

QColor standOutColour(const QPalette& palette, const QList<QColor>& against)
{
    static const QPalette::ColorRole kCandidates[] = {
        QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
        QPalette::Highlight,  QPalette::BrightText, QPalette::Base, QPalette::Window,
    };
    QColor best;
    double bestLowest = -1.0;
    for (QPalette::ColorRole role : kCandidates) {
        const QColor candidate = palette.color(role);
        double lowest = 21.0;
        for (const QColor& other : against)
            lowest = std::min(lowest, contrastRatio(candidate, other));
        if (lowest > bestLowest) {
            bestLowest = lowest;
            best = candidate;
        }
    }
    return best;
}

} // namespace runtime
