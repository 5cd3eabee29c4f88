// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filebox.h"

#include "runtime/twips.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace kelvane {

namespace {

FilePresenter& presenter()
{
    static FilePresenter current;
    return current;
}

// Qt opens the box's detail view with narrow columns that cut the types
// and the dates; they follow their contents here and the name takes the
// rest. The view is the box's own child, found by its type.
void showWholeColumns(QFileDialog& box)
{
    auto* details = box.findChild<QTreeView*>();
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace

QString FileOpenBox(const FileBoxSettings& settings)
{
    if (presenter())
        return presenter()(settings);
    return showFileOpenBox(settings);
}

FilePresenter setFilePresenter(FilePresenter next)
{
    FilePresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // A description without its pattern names nothing.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            // "*.*" means every file, also one whose name has no dot.
            const QString p = pattern.trimmed();
            patterns.append(p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        filters.append(parts.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

QString showFileOpenBox(const FileBoxSettings& settings)
{
    QFileDialog box(QApplication::activeWindow());
    box.setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions already name their patterns.
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist is the caller's to judge.
    box.setFileMode(QFileDialog::AnyFile);
    if (!settings.title.isEmpty())
        box.setWindowTitle(settings.title);
    const QStringList filters = nameFilters(settings.filter);
    if (!filters.isEmpty())
        box.setNameFilters(filters);
    if (!settings.initDir.isEmpty())
        box.setDirectory(settings.initDir);
    box.resize(runtime::twipsSize(13500, 6750));
    showWholeColumns(box);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return QString();
    return box.selectedFiles().constFirst();
}

} // namespace kelvane
