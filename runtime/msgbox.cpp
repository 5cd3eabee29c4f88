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

} // namespace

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
    QMessageBox box(iconFor(style), title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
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
