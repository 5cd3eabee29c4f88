#include "fontbox.h"

#include "richtextbox.h"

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

namespace kelvane {

namespace {

FontPresenter& presenter()
{
    static FontPresenter current;
    return current;
}

// Κανονικά, Πλάγια, Έντονα, Έντονα πλάγια: the row is 2 × bold + italic.
const char* const kStyles[] = {"Κανονικά", "Πλάγια", "Έντονα", "Έντονα πλάγια"};

struct Colour {
    const char* name;
    qint32 value;
};
// The sixteen classic colours, in their classic order.
const Colour kColours[] = {
    {"Μαύρο", 0x000000},   {"Καστανό", 0x000080},  {"Πράσινο", 0x008000},      {"Λαδί", 0x008080},
    {"Σκούρο μπλε", 0x800000}, {"Μωβ", 0x800080}, {"Γαλαζοπράσινο", 0x808000}, {"Γκρι", 0x808080},
    {"Ασημί", 0xC0C0C0},   {"Κόκκινο", 0x0000FF},  {"Λαχανί", 0x00FF00},       {"Κίτρινο", 0x00FFFF},
    {"Μπλε", 0xFF0000},    {"Φούξια", 0xFF00FF},   {"Κυανό", 0xFFFF00},        {"Λευκό", 0xFFFFFF},
};

QColor fromBgr(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QIcon swatch(qint32 value)
{
    QPixmap pixmap(runtime::twipsSize(360, 180));
    pixmap.fill(fromBgr(value));
    QPainter(&pixmap).drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

std::optional<float> parseSize(const QString& text)
{
    bool ok = false;
    float value = QLocale().toFloat(text, &ok);
    if (!ok) {
        // Grouping is the locale's: "1,000.5" is no number where a comma
        // is the decimal sign.
        QLocale fullStop = QLocale::c();
        fullStop.setNumberOptions(QLocale::RejectGroupSeparator);
        value = fullStop.toFloat(text, &ok);
    }
    if (!ok || !(value > 0.0f && value <= RichTextBox::kLargestFontSize))
        return std::nullopt;
    return value;
}

QString sizeText(float size)
{
    return QLocale().toString(double(size), 'g', 6);
}

} // namespace

std::optional<FontValues> chooseFont(const FontValues& start, qint32 flags)
{
    if (presenter())
        return presenter()(start, flags);
    return showFontBox(start, flags);
}

FontPresenter setFontPresenter(FontPresenter next)
{
    FontPresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

std::optional<FontValues> showFontBox(const FontValues& start, qint32 flags)
{
    FontBox box(start, flags, QApplication::activeWindow());
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.values();
}

FontBox::FontBox(const FontValues& start, qint32 flags, QWidget* parent)
    : QDialog(parent), m_flags(flags), m_start(start)
{
    setObjectName(QStringLiteral("fontbox"));
    setWindowTitle(QStringLiteral("Γραμματοσειρά"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    m_family = addField("family", QStringLiteral("Γραμματοσειρά:"), 0, 2700);
    m_style = addField("style", QStringLiteral("Στυλ γραμματοσειράς:"), 1, 1800);
    m_size = addField("size", QStringLiteral("Μέγεθος:"), 2, 900);

    // Printer fonts are the installed fonts here too, so both kinds of the
    // flags give the same list.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            m_family.list->addItem(family);
    for (const char* style : kStyles)
        m_style.list->addItem(QString::fromUtf8(style));
    for (int size : QFontDatabase::standardSizes())
        m_size.list->addItem(sizeText(float(size)));

    m_effects = new QGroupBox(QStringLiteral("Εφέ"), this);
    m_effects->setObjectName(QStringLiteral("effects"));
    auto* effects = new QVBoxLayout(m_effects);
    m_strikeout = new QCheckBox(QStringLiteral("Διακριτή διαγραφή"), m_effects);
    m_strikeout->setObjectName(QStringLiteral("strikeout"));
    m_underline = new QCheckBox(QStringLiteral("Υπογράμμιση"), m_effects);
    m_underline->setObjectName(QStringLiteral("underline"));
    m_colour = new QComboBox(m_effects);
    m_colour->setObjectName(QStringLiteral("colour"));
    for (const Colour& c : kColours)
        m_colour->addItem(swatch(c.value), QString::fromUtf8(c.name), c.value);
    auto* colourLabel = new QLabel(QStringLiteral("Χρώμα:"), m_effects);
    colourLabel->setBuddy(m_colour);
    effects->addWidget(m_strikeout);
    effects->addWidget(m_underline);
    effects->addWidget(colourLabel);
    effects->addWidget(m_colour);
    effects->addStretch();
    grid->addWidget(m_effects, 3, 0);
    m_effects->setVisible(flags & FontEffects);

    auto* sampleBox = new QGroupBox(QStringLiteral("Δείγμα"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new QLabel(QStringLiteral("AaBbΑαΒβ"), sampleBox);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAlignment(Qt::AlignCenter);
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
    QPushButton* ok = addButton("ok", QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FontBox::accept);
    connect(addButton("cancel", QStringLiteral("Άκυρο")), &QPushButton::clicked, this, &FontBox::reject);
    // Apply and Help are there because the flags ask for them; they do nothing.
    if (flags & FontApply)
        addButton("apply", QStringLiteral("Εφαρμογή"));
    if (flags & FontShowHelp)
        addButton("help", QStringLiteral("Βοήθεια"));
    buttons->addStretch();
    grid->addLayout(buttons, 1, 3, 3, 1);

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
        m_colour->addItem(swatch(start.color), QStringLiteral("Άλλο χρώμα"), start.color);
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
        field.edit->setText(text);
        updateSample();
    });
    connect(field.edit, &QLineEdit::textEdited, this, [this, field](const QString& typed) {
        int row = rowOf(field);
        if (row < 0 && field.list != m_size.list && !typed.trimmed().isEmpty()) {
            const QList<QListWidgetItem*> found = field.list->findItems(typed.trimmed(), Qt::MatchStartsWith);
            if (!found.isEmpty())
                row = field.list->row(found.first());
        }
        if (row >= 0) {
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
        const std::optional<float> size = typedSize();
        for (int row = 0; size && row < field.list->count(); ++row)
            if (parseSize(field.list->item(row)->text()) == size)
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
    return parseSize(m_size.edit->text().trimmed());
}

FontValues FontBox::values() const
{
    FontValues v = m_start;
    const int family = rowOf(m_family);
    v.name = family >= 0 ? m_family.list->item(family)->text() : m_family.edit->text().trimmed();
    int style = rowOf(m_style);
    if (style < 0)
        style = m_style.list->currentRow();
    if (style >= 0) {
        v.bold = style >= 2;
        v.italic = style % 2 == 1;
    }
    v.size = typedSize().value_or(m_start.size);
    v.strikethru = m_strikeout->isChecked();
    v.underline = m_underline->isChecked();
    v.color = m_colour->currentData().toInt();
    return v;
}

void FontBox::accept()
{
    const bool force = m_flags & FontForceExist;
    if (force && !m_family.edit->text().trimmed().isEmpty() && rowOf(m_family) < 0) {
        refuse(m_family.edit, QStringLiteral("Δεν υπάρχει γραμματοσειρά με αυτό το όνομα.\n"
                                             "Διαλέξτε μια γραμματοσειρά από τον κατάλογο γραμματοσειρών."));
        return;
    }
    if (force && rowOf(m_style) < 0) {
        refuse(m_style.edit, QStringLiteral("Η γραμματοσειρά δεν υπάρχει σε αυτό το στυλ.\n"
                                            "Διαλέξτε ένα στυλ από τον κατάλογο στυλ."));
        return;
    }
    if (!typedSize()) {
        refuse(m_size.edit, QStringLiteral("Το μέγεθος πρέπει να είναι αριθμός μεγαλύτερος από 0 και έως 1638."));
        return;
    }
    if (force && rowOf(m_size) < 0) {
        refuse(m_size.edit, QStringLiteral("Δεν υπάρχει αυτό το μέγεθος.\n"
                                           "Διαλέξτε ένα μέγεθος από τον κατάλογο μεγεθών."));
        return;
    }
    QDialog::accept();
}

void FontBox::refuse(QLineEdit* edit, const QString& message)
{
    runtime::MsgBox(message, runtime::Information, windowTitle());
    edit->setFocus();
    edit->selectAll();
}

void FontBox::updateSample()
{
    const FontValues v = values();
    QFont f = font();
    if (!v.name.isEmpty())
        f.setFamilies(QStringList{v.name});
    f.setPointSizeF(v.size);
    f.setBold(v.bold);
    f.setItalic(v.italic);
    f.setUnderline(v.underline);
    f.setStrikeOut(v.strikethru);
    m_sample->setFont(f);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, fromBgr(v.color));
    m_sample->setPalette(p);
}

} // namespace kelvane
