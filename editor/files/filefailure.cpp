// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filefailure.h"

#include "runtime/filename.h"

#include <cerrno>

namespace kelvane {

FileFailure::FileFailure(const QString& path, Cause cause, const QString& why, int error, qint64 amount)
    // A name's bytes that are no text are shown as the replacement mark.
    : runtime::Failure(runtime::shownName(path + QStringLiteral(": ") + why)), m_path(path), m_cause(cause), m_why(why), m_error(error),
      m_amount(amount)
{
}

FileFailure::Cause FileFailure::causeOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Cause::Missing;
    case EACCES:
    case EPERM:
        return Cause::Denied;
    case EISDIR:
        return Cause::Folder;
    case ENOMEM:
        return Cause::NoMemory;
    case ENOSPC:
        return Cause::DiskFull;
#ifdef EDQUOT
    case EDQUOT:
        return Cause::QuotaFull;
#endif
    case EROFS:
        return Cause::ReadOnly;
    case ENAMETOOLONG:
        return Cause::NameTooLong;
    case EFBIG:
        return Cause::SizeLimit;
    case EIO:
        return Cause::InputOutput;
    default:
        return Cause::Other;
    }
}

} // namespace kelvane
