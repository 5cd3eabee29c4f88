// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvane {

// What the font box opens at and gives back. The colour is 0x00BBGGRR.
struct FontValues {
    QString name;
    float size = 8.0f;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    qint32 color = 0;
};

// The flags that the font box reads.
enum FontFlag : qint32 {
    FontScreenFonts = 0x1,
    FontPrinterFonts = 0x2,
    FontShowHelp = 0x4,
    FontEffects = 0x100,
    FontApply = 0x200,
    FontForceExist = 0x10000,
};

// A size typed in the font box, in points: a number from 1 to 1638, whole or
// fractional, in the user's regional format or with a full stop as its
// decimal sign; nothing for any other text.
std::optional<float> fontBoxSize(const QString& text);

// Shows the modal font box opened at `start`. Gives the chosen values on
// OK and nothing on Cancel.
std::optional<FontValues> chooseFont(const FontValues& start, qint32 flags);

// Whatever shows the box; tests put a scripted one in its place.
using FontPresenter = std::function<std::optional<FontValues>(const FontValues& start, qint32 flags)>;

// Installs a presenter and returns the one it replaced; an empty one brings
// back the real box.
FontPresenter setFontPresenter(FontPresenter presenter);

// The real box behind chooseFont.
std::optional<FontValues> showFontBox(const FontValues& start, qint32 flags);

// The font box: family, style and size, each a field over its list, the
// effects and colour, and a sample. The screen's installed fonts make the
// family list whatever kinds the flags ask for.
class FontBox : public QDialog {
    Q_OBJECT

public:
    FontBox(const FontValues& start, qint32 flags, QWidget* parent = nullptr);

    // The values the box shows now.
    FontValues values() const;

    void accept() override;

private:
    struct Field {
        QLineEdit* edit = nullptr;
        QListWidget* list = nullptr;
    };
    Field addField(const char* name, const QString& caption, int column, int width);
    void follow(const Field& field);
    void updateSample();
    void refuse(QLineEdit* edit, const QString& message);
    int rowOf(const Field& field) const;
    std::optional<float> typedSize() const;

    qint32 m_flags;
    FontValues m_start;
    Field m_family;
    Field m_style;
    Field m_size;
    QGroupBox* m_effects = nullptr;
    QCheckBox* m_strikeout = nullptr;
    QCheckBox* m_underline = nullptr;
    QComboBox* m_colour = nullptr;
    QLabel* m_sample = nullptr;
};

} // namespace kelvane
