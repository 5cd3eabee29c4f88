// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace runtime {

namespace {

MessagePresenter& presenter()
{
    static MessagePresenter current;
    return current;
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & 0x70) {
    case Critical: return QMessageBox::Critical;
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    case Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A message box at least as wide as its title bar needs to show the whole
// title beside the frame's icon and buttons.
class TitledBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    static int titleWidth(const QString& title)
    {
        // The window manager draws the title, often in bold and centred;
        // room for its icon and up to three buttons on either side.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(title) + 10 * metrics.height();
    }

protected:
    bool event(QEvent* e) override
    {
        const bool done = QMessageBox::event(e);
        // QMessageBox fixes its own size when it is shown and at each layout
        // request, from too small a guess at the title bar; widen it after.
        if (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest) {
            const int wanted = titleWidth(windowTitle());
            if (width() < wanted)
                setFixedWidth(wanted);
        }
        return done;
    }
};

} // namespace

int titleRoom(const QString& title)
{
    return TitledBox::titleWidth(title);
}

int MsgBox(const QString& text, int style, const QString& title)
{
    if (presenter())
        return presenter()(text, style, title);
    return showMessageBox(text, style, title);
}

MessagePresenter setMessagePresenter(MessagePresenter next)
{
    MessagePresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

int showMessageBox(const QString& text, int style, const QString& title)
{
    TitledBox box(iconFor(style), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    // File names and typed text reach the box: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    if ((style & 0x7) == YesNo) {
        box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.addButton(QMessageBox::Ok);
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    case QMessageBox::Ok: return AnswerOK;
    default: return (style & 0x7) == YesNo ? AnswerNo : AnswerOK;
    }
}

} // namespace runtime
