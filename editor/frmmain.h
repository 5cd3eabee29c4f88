// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/textcodec.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace kelvane {

class CommonDialog;
class frminfo;
class RichTextBox;
class StatusBar;

// The editor window and all of its commands.
class frmmain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // Controls
    QToolBar* tlb1 = nullptr;
    RichTextBox* txtkeimeno = nullptr;
    QLabel* lbltime = nullptr;
    QLabel* lbldate = nullptr;
    StatusBar* stb1 = nullptr;
    QTimer* Timer1 = nullptr;
    CommonDialog* cdlcommon = nullptr;

    // Menus
    QMenu* mnufile = nullptr;
    QAction* mnunew = nullptr;
    QAction* mnuopen = nullptr;
    QAction* mnuclose = nullptr;
    QAction* mnuseperator1 = nullptr;
    QAction* mnusave = nullptr;
    QAction* mnusaveas = nullptr;
    QAction* mnuseperator2 = nullptr;
    QAction* mnuexit = nullptr;
    QMenu* mnuedit = nullptr;
    QAction* mnucut = nullptr;
    QAction* mnucopy = nullptr;
    QAction* mnupaste = nullptr;
    QAction* mnuseperator4 = nullptr;
    QAction* mnufind = nullptr;
    QMenu* mnusettings = nullptr;
    QAction* mnufontname = nullptr;
    QMenu* mnufontsize = nullptr;
    QList<QAction*> mnusizes;
    QMenu* mnutype = nullptr;
    QAction* mnufontbold = nullptr;
    QAction* mnufontitalics = nullptr;
    QAction* mnufontunderline = nullptr;
    QMenu* mnushow = nullptr;
    QAction* mnutime = nullptr;
    QAction* mnudate = nullptr;
    QMenu* mnuhelp = nullptr;
    QAction* mnuinfo = nullptr;

    // Clipboard and find: the last search text and where the next search starts.
    QString strsearch;
    qint32 lngstart = 0;

    // A toolbar button's key, which names its command.
    static QString Key(const QAction* button);

    // Handlers
    void Form_Load();

    void mnuopen_Click();
    void mnusaveas_Click();
    // Open of a name given rather than chosen in the file box: the name
    // goes into FileName, then everything as Open.
    void openfile(const QString& path);
    // The window shown, then `path` (if any: the command line's) opened from
    // the event loop, so that the progress box has a window to show over. A
    // name where nothing is yet starts an empty text of that name.
    void showWith(const QString& path);

    void mnucut_Click();
    void mnucopy_Click();
    void mnupaste_Click();
    void mnufind_Click();

    void mnufontname_Click();
    void mnusizes_Click(int index);
    void mnufontbold_Click();
    void mnufontitalics_Click();
    void mnufontunderline_Click();
    void tlb1_ButtonClick(QAction* Button);

    void mnutime_Click();
    void Timer1_Timer();
    void mnudate_Click();
    void stb1_PanelClick(int panel);

    void mnunew_Click();
    void mnuclose_Click();
    void mnusave_Click();
    void mnuexit_Click();
    void mnuinfo_Click();

    // ---- About window ----
    // The one about window while it is open; empty before the first About
    // and once OK has destroyed it.
    QPointer<frminfo> frminfoWindow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildControls();
    void fitTexts();
    void connectHandlers();
    void connectSwitch(QAction* item, void (frmmain::*command)());
    QAction* addSizeItem();

    // What Open sets on the common dialog, kept to be put back on Cancel.
    struct BoxValues {
        QString FileName;
        QString Filter;
        QString InitDir;
    };
    BoxValues boxValues() const;
    // Open of `path`, with what the dialog held before the command.
    void openNamed(const QString& path, const BoxValues& before, bool newIfMissing);
    // An empty text named `path`, in UTF-8, for Save As to create.
    void startNew(const QString& path);
    // Open's one message.
    void openFailed(std::exception_ptr failure);
    // Files. loadfile answers false when the user cancelled it.
    bool loadfile(const QString& path);
    void savefile(const QString& path);
    // What Save As writes the text in: that of the file it came from, until
    // the user lets a character that does not fit turn it into UTF-8.
    Encoding m_encoding = systemEncoding();

    bool m_placed = false;
};

} // namespace kelvane
