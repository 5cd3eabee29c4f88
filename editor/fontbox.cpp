// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fontbox.h"

#include "textarea/richtextbox.h"

#include "runtime/fonts.h"
#include "runtime/msgbox.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace kelvane {

namespace {

// Lets the user pick a font, style, size, effects and colour in a modal dialog and gives the
// choice back as a FontValues. A request goes to the installed presenter if there is one, else to
// a FontBox over the active window. The constructor fills the controls from the start values
// before it connects their signals, so filling sets off no handler. After that the text fields
// lead and the lists follow: rowOf() ties a field's text to a list row, values() reads the box
// through it, and both the sample and the final checks build on that.
FontPresenter& presenter()
{
    static FontPresenter current;
    return current;
}

// The box speaks the user's language, as Qt's own boxes do: English here,
// the Greek in the translations that the application installs.
const char* const kContext = "kelvane::FontBox";

// The row is 2 × bold + italic.
const char* const kStyles[] = {QT_TRANSLATE_NOOP("kelvane::FontBox", "Regular"),
                               QT_TRANSLATE_NOOP("kelvane::FontBox", "Italic"),
                               QT_TRANSLATE_NOOP("kelvane::FontBox", "Bold"),
                               QT_TRANSLATE_NOOP("kelvane::FontBox", "Bold Italic")};

// The name stays the English source text, since QT_TRANSLATE_NOOP only marks it; the constructor
// translates it when it fills the combo box.
struct Colour {
    const char* name;
    qint32 value;
};
// The sixteen classic colours, in their classic order.
#define KT_COLOUR(name) QT_TRANSLATE_NOOP("kelvane::FontBox", name)
// Red is the low byte: Maroon, 0x000080, is red 128, and Navy, 0x800000, is blue 128.
const Colour kColours[] = {
    {KT_COLOUR("Black"), 0x000000},  {KT_COLOUR("Maroon"), 0x000080}, {KT_COLOUR("Green"), 0x008000},
    {KT_COLOUR("Olive"), 0x008080},  {KT_COLOUR("Navy"), 0x800000},   {KT_COLOUR("Purple"), 0x800080},
    {KT_COLOUR("Teal"), 0x808000},   {KT_COLOUR("Gray"), 0x808080},   {KT_COLOUR("Silver"), 0xC0C0C0},
    {KT_COLOUR("Red"), 0x0000FF},    {KT_COLOUR("Lime"), 0x00FF00},   {KT_COLOUR("Yellow"), 0x00FFFF},
    {KT_COLOUR("Blue"), 0xFF0000},   {KT_COLOUR("Fuchsia"), 0xFF00FF}, {KT_COLOUR("Aqua"), 0xFFFF00},
    {KT_COLOUR("White"), 0xFFFFFF},
};
#undef KT_COLOUR

QColor fromBgr(qint32 value)
{
    // For 0x800000 this gives red 0, green 0, blue 128. Bits above the low 24 are dropped.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QIcon swatch(qint32 value)
{
    QPixmap pixmap(runtime::twipsSize(360, 180));
    pixmap.fill(fromBgr(value));
    // The outline is drawn one pixel beyond the rectangle's width and height, so the rectangle is
    // shrunk by one to keep the right and bottom edges inside. The temporary painter ends with
    // this statement, before the pixmap is copied into the icon.
    QPainter(&pixmap).drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QString sizeText(float size)
{
    // Without thousands, so that the text reads back as the same size.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Six significant digits hide the noise of a single widened to a double: 8.1f shows as 8.1,
    // not 8.10000038, and 8 stays 8.
    return locale.toString(double(size), 'g', 6);
}

} // namespace

std::optional<float> fontBoxSize(const QString& text)
{
    const QString typed = text.trimmed();
    // The user's format is tried first, then the C one. In Greek, "10,5" is read by the first as
    // 10.5, while "10.5" is rejected there as grouped and read by the second. The first format
    // that parses decides, even when the size is then out of range.
    for (QLocale locale : {QLocale(), QLocale::c()}) {
        // No size has thousands: read as one, Greek "1.500" would be 1500.
        locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(typed, &ok);
        if (!ok)
            continue;
        // A size is a single, and the range holds for it as for the size
        // menu's: 1638.00001 is 1638.
        if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
            return std::nullopt;
        // The test above is negated so that a NaN, which fails every such comparison, is turned
        // away too. It has to come before this cast, as converting a double beyond the range of
        // float is undefined.
        const float size = float(value);
        return size >= 1.0f && size <= RichTextBox::kLargestFontSize ? std::optional<float>(size) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<FontValues> chooseFont(const FontValues& start, qint32 flags)
{
    if (presenter())
        return presenter()(start, flags);
    return showFontBox(start, flags);
}

FontPresenter setFontPresenter(FontPresenter next)
{
    // The old presenter is moved out before the slot is filled again, so the caller can hand it
    // back later to restore it.
    FontPresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

std::optional<FontValues> showFontBox(const FontValues& start, qint32 flags)
{
    FontBox box(start, flags, QApplication::activeWindow());
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only accept() leads here, so the size field is known to hold a valid size.
    return box.values();
}

FontBox::FontBox(const FontValues& start, qint32 flags, QWidget* parent)
    : QDialog(parent), m_flags(flags), m_start(start)
{
    setObjectName(QStringLiteral("fontbox"));
    setWindowTitle(tr("Font"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    m_family = addField("family", tr("Font:"), 0, 2700);
    m_style = addField("style", tr("Font style:"), 1, 1800);
    m_size = addField("size", tr("Size:"), 2, 900);

    // Printer fonts are the installed fonts here too, so both kinds of the
    // flags give the same list.
    m_family.list->addItems(runtime::screenFonts());
    for (const char* style : kStyles)
        m_style.list->addItem(QCoreApplication::translate(kContext, style));
    for (int size : QFontDatabase::standardSizes())
        m_size.list->addItem(sizeText(float(size)));

    m_effects = new QGroupBox(tr("Effects"), this);
    m_effects->setObjectName(QStringLiteral("effects"));
    auto* effects = new QVBoxLayout(m_effects);
    m_strikeout = new QCheckBox(tr("Strikeout"), m_effects);
    m_strikeout->setObjectName(QStringLiteral("strikeout"));
    m_underline = new QCheckBox(tr("Underline"), m_effects);
    m_underline->setObjectName(QStringLiteral("underline"));
    m_colour = new QComboBox(m_effects);
    m_colour->setObjectName(QStringLiteral("colour"));
    for (const Colour& c : kColours)
        m_colour->addItem(swatch(c.value), QCoreApplication::translate(kContext, c.name), c.value);
    auto* colourLabel = new QLabel(tr("Color:"), m_effects);
    colourLabel->setBuddy(m_colour);
    effects->addWidget(m_strikeout);
    effects->addWidget(m_underline);
    effects->addWidget(colourLabel);
    effects->addWidget(m_colour);
    effects->addStretch();
    grid->addWidget(m_effects, 3, 0);
    m_effects->setVisible(flags & FontEffects);

    auto* sampleBox = new QGroupBox(tr("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new QLabel(QStringLiteral("AaBbΑαΒβ"), sampleBox);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setAutoFillBackground(true);
    m_sample->setFixedSize(runtime::twipsSize(3300, 900));
    sampleLayout->addWidget(m_sample);
    grid->addWidget(sampleBox, 3, 1, 1, 2, Qt::AlignTop);

    auto* buttons = new QVBoxLayout;
    auto addButton = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = addButton("ok", tr("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FontBox::accept);
    QPushButton* cancel = addButton("cancel", tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &FontBox::reject);
    // Apply and Help are there because the flags ask for them; they do nothing.
    QPushButton* apply = flags & FontApply ? addButton("apply", tr("Apply")) : nullptr;
    QPushButton* help = flags & FontShowHelp ? addButton("help", tr("Help")) : nullptr;
    buttons->addStretch();
    grid->addLayout(buttons, 1, 3, 3, 1);

    // Tab in reading order: the three fields, each over its list, the
    // buttons beside them, then the effects below. Every stop takes Tab,
    // also where the platform's Tab reaches only text fields and lists.
    QList<QWidget*> order{m_family.edit, m_family.list, m_style.edit, m_style.list, m_size.edit, m_size.list,
                          ok, cancel};
    for (QWidget* button : {apply, help})
        if (button)
            order.append(button);
    order << m_strikeout << m_underline << m_colour;
    for (qsizetype i = 0; i < order.size(); ++i) {
        order.at(i)->setFocusPolicy(Qt::FocusPolicy(order.at(i)->focusPolicy() | Qt::StrongFocus));
        if (i > 0)
            setTabOrder(order.at(i - 1), order.at(i));
    }

    // The values left by the previous showing.
    m_family.edit->setText(start.name);
    m_family.list->setCurrentRow(rowOf(m_family));
    m_style.list->setCurrentRow((start.bold ? 2 : 0) + (start.italic ? 1 : 0));
    m_style.edit->setText(m_style.list->currentItem()->text());
    m_size.edit->setText(sizeText(start.size));
    m_size.list->setCurrentRow(rowOf(m_size));
    m_strikeout->setChecked(start.strikethru);
    m_underline->setChecked(start.underline);
    int colour = m_colour->findData(start.color);
    if (colour < 0) {
        // Keep a colour that is none of the sixteen instead of losing it.
        m_colour->addItem(swatch(start.color), tr("Custom"), start.color);
        colour = m_colour->count() - 1;
    }
    m_colour->setCurrentIndex(colour);

    for (const Field* field : {&m_family, &m_style, &m_size})
        follow(*field);
    connect(m_strikeout, &QCheckBox::toggled, this, &FontBox::updateSample);
    connect(m_underline, &QCheckBox::toggled, this, &FontBox::updateSample);
    connect(m_colour, &QComboBox::currentIndexChanged, this, &FontBox::updateSample);
    updateSample();
    m_family.edit->setFocus();
}

FontBox::Field FontBox::addField(const char* name, const QString& caption, int column, int width)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    Field field;
    field.edit = new QLineEdit(this);
    field.edit->setObjectName(QLatin1String(name) + QStringLiteral("Field"));
    field.list = new QListWidget(this);
    field.list->setObjectName(QLatin1String(name) + QStringLiteral("List"));
    field.list->setFixedSize(runtime::twipsSize(width, 1800));
    field.edit->setFixedWidth(field.list->width());
    auto* label = new QLabel(caption, this);
    label->setBuddy(field.edit);
    grid->addWidget(label, 0, column);
    grid->addWidget(field.edit, 1, column);
    grid->addWidget(field.list, 2, column);
    return field;
}

void FontBox::follow(const Field& field)
{
    // A pick in the list fills the field; typing in the field moves the list
    // to the first entry that begins with it, and leaves the typed text be.
    connect(field.list, &QListWidget::currentTextChanged, this, [this, field](const QString& text) {
        // setText() does not emit textEdited, so this does not come back through the handler
        // below.
        field.edit->setText(text);
        updateSample();
    });
    connect(field.edit, &QLineEdit::textEdited, this, [this, field](const QString& typed) {
        int row = rowOf(field);
        // Sizes match by value only: by prefix, typing "1" on the way to another size could jump
        // to 10. Blank text is left out because every entry begins with it.
        if (row < 0 && field.list != m_size.list && !typed.trimmed().isEmpty()) {
            const QList<QListWidgetItem*> found = field.list->findItems(typed.trimmed(), Qt::MatchStartsWith);
            if (!found.isEmpty())
                row = field.list->row(found.first());
        }
        if (row >= 0) {
            // Unblocked, the list's signal would put the whole entry in the field, turning a typed
            // "Ar" into "Arial" under the user's hands.
            const QSignalBlocker quiet(field.list);
            field.list->setCurrentRow(row);
            field.list->scrollToItem(field.list->item(row));
        }
        updateSample();
    });
}

int FontBox::rowOf(const Field& field) const
{
    if (field.list == m_size.list) {
        // Sizes are compared as numbers, so "12.0" finds the entry "12". With no valid size the
        // loop does not run and the answer is -1.
        const std::optional<float> size = typedSize();
        for (int row = 0; size && row < field.list->count(); ++row)
            if (fontBoxSize(field.list->item(row)->text()) == size)
                return row;
        return -1;
    }
    const QString typed = field.edit->text().trimmed();
    for (int row = 0; row < field.list->count(); ++row)
        if (field.list->item(row)->text().compare(typed, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

std::optional<float> FontBox::typedSize() const
{
    return fontBoxSize(m_size.edit->text());
}

FontValues FontBox::values() const
{
    FontValues v = m_start;
    const int family = rowOf(m_family);
    // A listed font takes the list's spelling, so "arial" becomes "Arial"; another name is kept as
    // typed, trimmed.
    v.name = family >= 0 ? m_family.list->item(family)->text() : m_family.edit->text().trimmed();
    int style = rowOf(m_style);
    // Text that is no full style name falls back on the selected row, which typing may have moved:
    // "bo" selects Bold.
    if (style < 0)
        style = m_style.list->currentRow();
    if (style >= 0) {
        // This undoes the row formula: row 1 is italic only, row 2 bold only, row 3 both.
        v.bold = style >= 2;
        v.italic = style % 2 == 1;
    }
    // While the size is half typed or invalid the starting size stands in, so the sample can still
    // be drawn.
    v.size = typedSize().value_or(m_start.size);
    v.strikethru = m_strikeout->isChecked();
    v.underline = m_underline->isChecked();
    v.color = m_colour->currentData().toInt();
    return v;
}

// The checks run in the order family, style, size, and the first to fail returns before
// QDialog::accept(), which keeps the box open with its values.
void FontBox::accept()
{
    const bool force = m_flags & FontForceExist;
    // An empty name passes even with FontForceExist, and values() then gives an empty name.
    if (force && !m_family.edit->text().trimmed().isEmpty() && rowOf(m_family) < 0) {
        refuse(m_family.edit, tr("There is no font with that name.\nChoose a font from the list of fonts."));
        return;
    }
    // This asks for a full style name: "bo" is refused here, though without the flag it would
    // count as Bold.
    if (force && rowOf(m_style) < 0) {
        refuse(m_style.edit,
               tr("This font is not available in that style.\nChoose a style from the list of styles."));
        return;
    }
    // Listed or not, even with FontForceExist: that flag holds fonts and styles only.
    if (!typedSize()) {
        refuse(m_size.edit, tr("The size must be a number from 1 to 1638."));
        return;
    }
    QDialog::accept();
}

void FontBox::refuse(QLineEdit* edit, const QString& message)
{
    runtime::MsgBox(message, runtime::Information, windowTitle());
    edit->setFocus();
    // With the refused text selected, the next key typed replaces it.
    edit->selectAll();
}

void FontBox::updateSample()
{
    const FontValues v = values();
    // Starting from the dialog's own font gives the sample a family when the name is empty.
    QFont f = font();
    if (!v.name.isEmpty())
        f.setFamilies(QStringList{v.name});
    f.setPointSizeF(v.size);
    f.setBold(v.bold);
    f.setItalic(v.italic);
    f.setUnderline(v.underline);
    f.setStrikeOut(v.strikethru);
    m_sample->setFont(f);
    // OK makes the colour the text area's background: shown so, under text
    // in the text's own colour.
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Window, fromBgr(v.color));
    p.setColor(QPalette::WindowText, p.color(QPalette::Text));
    m_sample->setPalette(p);
}

} // namespace kelvane
