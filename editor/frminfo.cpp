// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frminfo.h"

#include "runtime/accessible.h"
#include "runtime/application.h"
#include "runtime/twips.h"
#include "runtime/windowframe.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

using runtime::twipsRect;

namespace kelvane {

namespace {

QFont infoFont()
{
    const QString designed = QStringLiteral("MS Sans Serif");
    QFont font = QFontDatabase::hasFamily(designed) ? QFont(designed)
                                                    : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13.5);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

const char* const kCredit = "Kelvane, written by the Kelvane team";

} // namespace

frminfo::frminfo() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frminfo"));
    // Before anything that tells screen readers of a change.
    runtime::setAccessibleRole(this, QAccessible::Window);
    runtime::installAccessibility(this);
    // It has no title bar; screen readers still name it.
    setAccessibleName(QStringLiteral("About Kelvane"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Off the taskbar, yet still one of the program's windows: the program
    // goes on while it is open, even with the editor closed.
    setAttribute(Qt::WA_QuitOnClose);
    setFixedSize(runtime::twipsSize(6195, 1320));
    runtime::forbidMoveAndResize(this);
    runtime::keepOffTaskbar(this);

    // First in the tab order, so it has the focus when the window opens.
    cmdreturn = new QPushButton(QStringLiteral("OK"), this);
    cmdreturn->setObjectName(QStringLiteral("cmdreturn"));
    cmdreturn->setGeometry(twipsRect(5400, 840, 615, 375));
    cmdreturn->setAutoDefault(false);
    cmdreturn->setDefault(false);

    lblinfo = new QLabel(this);
    lblinfo->setObjectName(QStringLiteral("lblinfo"));
    lblinfo->setGeometry(twipsRect(240, 120, 5655, 495));
    lblinfo->setAlignment(Qt::AlignCenter);
    lblinfo->setTextFormat(Qt::PlainText);
    lblinfo->setFont(infoFont());

    connect(cmdreturn, &QPushButton::clicked, this, runtime::guarded([this] { cmdreturn_Click(); }));
    // Enter and Return press the focused button, as Space does, without
    // making OK a default button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* press = new QShortcut(QKeySequence(key), cmdreturn);
        press->setContext(Qt::WidgetShortcut);
        connect(press, &QShortcut::activated, cmdreturn, &QPushButton::click);
    }

    cmdreturn->setFocus();
    Form_Load();
}

void frminfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    runtime::centreOnScreen(this);
}

void frminfo::Form_Load()
{
    lblinfo->setText(QLatin1String(kCredit));
}

void frminfo::cmdreturn_Click()
{
    // WA_DeleteOnClose destroys the window once the click has returned.
    close();
}

} // namespace kelvane
