// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "failuretext.h"

#include "files/filefailure.h"

#include "runtime/filename.h"

#include <QLocale>

#include <cerrno>
#include <new>

namespace kelvane {

namespace {

using Cause = FileFailure::Cause;

enum class Command { Open, SaveAs };

// What happened, after "Το αρχείο  <name>  δεν άνοιξε: ". Empty where the
// command's own text is the true one.
QString whatHappened(const FileFailure& f, Command command)
{
    const bool open = command == Command::Open;
    switch (f.cause()) {
    case Cause::NoName:
    case Cause::Missing:
        return QString();
    case Cause::Denied:
        return open ? QStringLiteral("δεν έχετε δικαίωμα ανάγνωσής του ή πρόσβασης στον φάκελό του")
                    : QStringLiteral("δεν έχετε δικαίωμα εγγραφής σε αυτό ή στον φάκελό του");
    case Cause::Folder:
        return QStringLiteral("είναι φάκελος, όχι αρχείο");
    case Cause::Pipe:
        return QStringLiteral("είναι σωλήνωση (pipe), όχι απλό αρχείο");
    case Cause::Socket:
        return QStringLiteral("είναι υποδοχή (socket), όχι απλό αρχείο");
    case Cause::Device:
        return QStringLiteral("είναι συσκευή, όχι απλό αρχείο");
    case Cause::NotPlain:
        return QStringLiteral("δεν είναι απλό αρχείο");
    case Cause::TooLarge:
        if (f.amount() < 0)
            return QStringLiteral("είναι πολύ μεγάλο για τη μνήμη του υπολογιστή");
        return QStringLiteral("είναι πολύ μεγάλο για τη μνήμη του υπολογιστή· το όριο είναι %1")
            .arg(QLocale().formattedDataSize(f.amount(), 1, QLocale::DataSizeTraditionalFormat));
    case Cause::NoMemory:
        return QStringLiteral("η μνήμη του υπολογιστή δεν έφτασε");
    case Cause::NotText:
        return QStringLiteral("το byte στη θέση %1 δεν είναι κείμενο σε καμία κωδικοποίηση που διαβάζει το πρόγραμμα")
            .arg(f.amount());
    case Cause::Unfit: {
        const QString point = QString::number(quint64(f.amount()), 16).toUpper().rightJustified(4, u'0');
        // Half of a pair that the other half never joined: no encoding has it.
        if (f.amount() >= 0xD800 && f.amount() <= 0xDFFF)
            return QStringLiteral("το κείμενο έχει μισό χαρακτήρα (U+%1), που δεν γράφεται σε καμία κωδικοποίηση")
                .arg(point);
        return QStringLiteral("το κείμενο έχει τον χαρακτήρα U+%1, που δεν υπάρχει στην κωδικοποίηση %2")
            .arg(point, f.encoding);
    }
    case Cause::DiskFull:
        return QStringLiteral("ο δίσκος είναι γεμάτος");
    case Cause::QuotaFull:
        return QStringLiteral("εξαντλήθηκε ο χώρος που σας αναλογεί στον δίσκο");
    case Cause::ReadOnly:
        return QStringLiteral("βρίσκεται σε δίσκο μόνο για ανάγνωση");
    case Cause::NameTooLong:
        return QStringLiteral("το όνομά του είναι πολύ μακρύ");
    case Cause::SizeLimit:
        return QStringLiteral("ξεπερνά το μέγιστο μέγεθος αρχείου που επιτρέπεται");
    case Cause::InputOutput:
        return QStringLiteral("σφάλμα εισόδου/εξόδου στον δίσκο");
    case Cause::Replaced:
        return QStringLiteral("άλλο πρόγραμμα το αντικατέστησε όσο αποθηκευόταν· το αρχείο εκείνου έμεινε ανέγγιχτο");
    case Cause::OldUnread:
        return QStringLiteral("θα γραφόταν πάνω στο παλιό κείμενο, που δεν έχετε δικαίωμα να διαβάσετε "
                              "ώστε να κρατηθεί αντίγραφό του");
    case Cause::Abandoned:
        return QStringLiteral("η αποθήκευση διακόπηκε");
    case Cause::Other:
        break;
    }
    // The system's own words for an errno not named above, else ours.
    return f.error() ? qt_error_string(f.error()) : f.why();
}

QString failureText(const QString& name, std::exception_ptr failure, Command command)
{
    const QString own = command == Command::Open
                            ? QStringLiteral("Το αρχείο  ") + name + QStringLiteral("  δεν υπάρχει.")
                            : QStringLiteral("Το αρχείο δεν υπάρχει.");
    const QString start = QStringLiteral("Το αρχείο  ") + name
                          + (command == Command::Open ? QStringLiteral("  δεν άνοιξε") : QStringLiteral("  δεν αποθηκεύτηκε"));
    if (name.isEmpty())
        return own;
    try {
        std::rethrow_exception(failure);
    } catch (const FileFailure& f) {
        const QString what = whatHappened(f, command);
        if (what.isEmpty())
            return own;
        QString text = start + QStringLiteral(": ") + what + u'.';
        if (!f.kept.isEmpty())
            text += QStringLiteral(" Το παλιό κείμενο φυλάχτηκε στο αρχείο  ") + f.kept
                    + QStringLiteral("  για να μη χαθεί.");
        return text;
    } catch (const std::bad_alloc&) {
        return start + QStringLiteral(": η μνήμη του υπολογιστή δεν έφτασε.");
    } catch (const runtime::Failure& f) {
        return start + QStringLiteral(": ") + f.message() + u'.';
    } catch (...) {
    }
    return start + u'.';
}

} // namespace

// A name's bytes that are no text are shown as the replacement mark.
QString openFailureText(const QString& fileName, std::exception_ptr failure)
{
    return runtime::shownName(failureText(fileName, failure, Command::Open));
}

QString saveFailureText(const QString& fileName, std::exception_ptr failure)
{
    return runtime::shownName(failureText(fileName, failure, Command::SaveAs));
}

bool nothingAtTheName(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const FileFailure& f) {
        // ENOTDIR: a file stands where a folder should.
        return f.cause() == Cause::Missing && f.error() != ENOTDIR;
    } catch (...) {
    }
    return false;
}

} // namespace kelvane
