// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The failure messages of Open and Save As: the commands' own where nothing
// is at the name, else the file and what happened to it.

#include <QString>

namespace testsupport {

inline const QString failureTitle = QStringLiteral("Λάθος επιλογή!");
inline const QString saveFailure = QStringLiteral("Το αρχείο δεν υπάρχει.");

inline QString openFailure(const QString& path)
{
    return QStringLiteral("Το αρχείο  ") + path + QStringLiteral("  δεν υπάρχει.");
}

// `what` empty: the command's own text.
inline QString openFailure(const QString& path, const QString& what)
{
    if (what.isEmpty())
        return openFailure(path);
    return QStringLiteral("Το αρχείο  ") + path + QStringLiteral("  δεν άνοιξε: ") + what + u'.';
}

inline QString saveFailureOf(const QString& path, const QString& what)
{
    if (what.isEmpty())
        return saveFailure;
    return QStringLiteral("Το αρχείο  ") + path + QStringLiteral("  δεν αποθηκεύτηκε: ") + what + u'.';
}

// What the messages say of each cause.
namespace says {
inline const QString folder = QStringLiteral("είναι φάκελος, όχι αρχείο");
inline const QString pipe = QStringLiteral("είναι σωλήνωση (pipe), όχι απλό αρχείο");
inline const QString socket = QStringLiteral("είναι υποδοχή (socket), όχι απλό αρχείο");
inline const QString device = QStringLiteral("είναι συσκευή, όχι απλό αρχείο");
inline const QString notPlain = QStringLiteral("δεν είναι απλό αρχείο");
inline const QString tooLarge = QStringLiteral("είναι πολύ μεγάλο για τη μνήμη του υπολογιστή· το όριο είναι ");
inline const QString noRead = QStringLiteral("δεν έχετε δικαίωμα ανάγνωσής του ή πρόσβασης στον φάκελό του");
inline const QString noWrite = QStringLiteral("δεν έχετε δικαίωμα εγγραφής σε αυτό ή στον φάκελό του");
inline const QString diskFull = QStringLiteral("ο δίσκος είναι γεμάτος");
inline const QString quotaFull = QStringLiteral("εξαντλήθηκε ο χώρος που σας αναλογεί στον δίσκο");
inline const QString readOnly = QStringLiteral("βρίσκεται σε δίσκο μόνο για ανάγνωση");
inline const QString nameTooLong = QStringLiteral("το όνομά του είναι πολύ μακρύ");
inline const QString sizeLimit = QStringLiteral("ξεπερνά το μέγιστο μέγεθος αρχείου που επιτρέπεται");
inline const QString inputOutput = QStringLiteral("σφάλμα εισόδου/εξόδου στον δίσκο");
inline const QString oldUnread = QStringLiteral(
    "θα γραφόταν πάνω στο παλιό κείμενο, που δεν έχετε δικαίωμα να διαβάσετε ώστε να κρατηθεί αντίγραφό του");
inline const QString replaced =
    QStringLiteral("άλλο πρόγραμμα το αντικατέστησε όσο αποθηκευόταν· το αρχείο εκείνου έμεινε ανέγγιχτο");

inline QString notText(qint64 at)
{
    return QStringLiteral("το byte στη θέση %1 δεν είναι κείμενο σε καμία κωδικοποίηση που διαβάζει το πρόγραμμα")
        .arg(at);
}

inline QString halfCharacter(const QString& point)
{
    return QStringLiteral("το κείμενο έχει μισό χαρακτήρα (U+%1), που δεν γράφεται σε καμία κωδικοποίηση").arg(point);
}

inline QString unfit(const QString& point, const QString& encoding)
{
    return QStringLiteral("το κείμενο έχει τον χαρακτήρα U+%1, που δεν υπάρχει στην κωδικοποίηση %2").arg(point, encoding);
}
} // namespace says

} // namespace testsupport
