// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any text through the size parsing of Kelvane's size menu, its font box and
// Tobrin's size field, in the Greek and the English locale: a size is taken
// exactly when the text is a number in the locale's format (or, where the
// caller takes one, with a full stop as the decimal sign) within the range
// the caller allows, and it is then the number the text says.

#include "fuzzapp.h"

#include "editor/fontbox.h"
#include "editor/textarea/richtextbox.h"
#include "exercise/frmmain.h"
#include "runtime/failure.h"
#include "runtime/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

// ---- The model ----

struct NumberFormat {
    QLocale locale;
    char16_t decimal;
    char16_t group;
};

bool isBlank(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// U+2212 is the minus sign of typesetting, taken for a hyphen-minus.
bool isSign(char16_t c)
{
    return c == u'+' || c == u'-' || c == 0x2212;
}

char sign(char16_t c)
{
    return c == u'+' ? '+' : '-';
}

// sign? digits (grouped in threes or not at all)? (decimal digits?)?
// (e sign? digits)?, with at least one digit before the exponent; a group
// separator of 0 is none. Gives the number in C's notation.
std::optional<std::string> numberText(QStringView s, char16_t decimal, char16_t group)
{
    std::string c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto at = [&](qsizetype k) { return k < n ? s[k].unicode() : char16_t(0); };
    if (isSign(at(i)))
        c += sign(at(i++));
    int mantissa = 0;
    int run = 0;
    int runs = 0;
    bool firstRunOk = true;
    bool laterRunsOk = true;
    for (;;) {
        if (isDigit(at(i))) {
            c += char(at(i++));
            ++run;
            ++mantissa;
        } else if (group && at(i) == group) {
            if (runs == 0)
                firstRunOk = run >= 1 && run <= 3;
            else
                laterRunsOk &= run == 3;
            ++runs;
            run = 0;
            ++i;
        } else {
            break;
        }
    }
    if (runs > 0 && !(firstRunOk && laterRunsOk && run == 3))
        return std::nullopt;
    if (at(i) == decimal && decimal) {
        c += '.';
        ++i;
        while (isDigit(at(i))) {
            c += char(at(i++));
            ++mantissa;
        }
    }
    if (mantissa == 0)
        return std::nullopt;
    if (at(i) == u'e' || at(i) == u'E') {
        c += 'e';
        ++i;
        if (isSign(at(i)))
            c += sign(at(i++));
        if (!isDigit(at(i)))
            return std::nullopt;
        while (isDigit(at(i)))
            c += char(at(i++));
    }
    if (i != n)
        return std::nullopt;
    return c;
}

// A number as a single: nothing when it lies outside the single range.
std::optional<float> single(const std::string& c)
{
    const double d = std::strtod(c.c_str(), nullptr);
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return std::nullopt;
    return float(d);
}

std::optional<float> modelNumber(const QString& text, const NumberFormat& format, bool grouping, bool fullStop)
{
    QStringView s(text);
    while (!s.isEmpty() && isBlank(s.front().unicode()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back().unicode()))
        s.chop(1);
    std::optional<float> value;
    if (const auto c = numberText(s, format.decimal, grouping ? format.group : char16_t(0)))
        value = single(*c);
    if (!value && fullStop)
        if (const auto c = numberText(s, u'.', 0))
            value = single(*c);
    return value;
}

// ---- The parsers under test ----

// One row a parser: what it applies, the range its caller allows, whether
// it reads the locale's group separator, and whether it also reads a full
// stop as the decimal sign. A parser that is a plain function takes one
// line in makeParsers:
//   parsers->push_back({"name", [](const QString& t) { return parse(t); }, 1.0f, true, 1638.0f, false, true});
struct SizeParser {
    const char* name;
    // The size applied, or nothing when the text was refused.
    std::function<std::optional<float>(const QString&)> apply;
    float least;
    bool leastTaken; // whether `least` itself is a size
    float largest;
    bool grouping;
    bool fullStop;
};

constexpr float kSentinel = 7.25f;

std::vector<SizeParser>* parsers;

void makeParsers()
{
    parsers = new std::vector<SizeParser>;

    auto* box = new kelvane::RichTextBox;
    box->setText(QStringLiteral("abc"));
    box->selectAll();
    parsers->push_back({"size menu",
                        [box](const QString& text) -> std::optional<float> {
                            box->setSelFontSize(kSentinel);
                            try {
                                box->setSelFontSize(text);
                            } catch (const runtime::Failure&) {
                                return std::nullopt;
                            }
                            return float(box->textCursor().charFormat().fontPointSize());
                        },
                        0.0f, false, 1638.0f, true, true});

    // A box opened at no size: the size it gives back is NaN exactly when
    // the typed one is refused.
    kelvane::FontValues start;
    start.size = std::nanf("");
    auto* fontBox = new kelvane::FontBox(start, kelvane::FontScreenFonts | kelvane::FontEffects);
    auto* sizeField = fontBox->findChild<QLineEdit*>(QStringLiteral("sizeField"));
    if (!sizeField) {
        std::fprintf(stderr, "the font box has no size field\n");
        std::exit(1);
    }
    parsers->push_back({"font box",
                        [fontBox, sizeField](const QString& text) -> std::optional<float> {
                            sizeField->setText(text);
                            const float size = fontBox->values().size;
                            if (std::isnan(size))
                                return std::nullopt;
                            return size;
                        },
                        1.0f, true, 1638.0f, false, true});
    parsers->push_back({"font box's reading", [](const QString& t) { return kelvane::fontBoxSize(t); }, 1.0f, true,
                        1638.0f, false, true});

    auto* tobrin = new tobrin::frmmain;
    auto* messages = new int(0);
    runtime::setMessagePresenter([messages](const QString&, int, const QString&) {
        ++*messages;
        return int(runtime::AnswerOK);
    });
    parsers->push_back({"Tobrin's size field",
                        [tobrin, messages](const QString& text) -> std::optional<float> {
                            QFont font = tobrin->txtkeimeno->font();
                            font.setPointSizeF(double(kSentinel));
                            tobrin->txtkeimeno->setFont(font);
                            tobrin->cmbfontsize->setEditText(text);
                            if (tobrin->cmbfontsize->currentText() != text)
                                fuzz::fail("the size field does not hold the text typed", text,
                                           tobrin->cmbfontsize->currentText());
                            *messages = 0;
                            tobrin->cmbfontsize_LostFocus();
                            if (*messages)
                                return std::nullopt;
                            return float(tobrin->txtkeimeno->font().pointSizeF());
                        },
                        0.0f, false, 1638.0f, true, false});
}

std::vector<NumberFormat>* formats;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    formats = new std::vector<NumberFormat>{{QLocale(QLocale::Greek, QLocale::Greece), u',', u'.'},
                                            {QLocale(QLocale::English, QLocale::UnitedStates), u'.', u','}};
    makeParsers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 128)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const NumberFormat& format : *formats) {
        QLocale::setDefault(format.locale);
        for (const SizeParser& parser : *parsers) {
            std::optional<float> expected = modelNumber(text, format, parser.grouping, parser.fullStop);
            if (expected
                && !((parser.leastTaken ? *expected >= parser.least : *expected > parser.least)
                     && *expected <= parser.largest))
                expected.reset();
            const std::optional<float> actual = parser.apply(text);
            const QString where = QString::fromLatin1(parser.name) + QStringLiteral(", ") + format.locale.name()
                + QStringLiteral(": ") + text;
            auto show = [](std::optional<float> v) {
                return v ? QString::number(double(*v), 'g', 9) : QStringLiteral("refused");
            };
            if (expected != actual)
                fuzz::fail(qPrintable(where), show(expected), show(actual));
        }
    }
    return 0;
}
