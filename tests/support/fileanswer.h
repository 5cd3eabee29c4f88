// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editor/filebox.h"

#include <QString>

namespace testsupport {

// The file box answers `path` while it lives.
class FileBoxAnswer {
public:
    explicit FileBoxAnswer(const QString& path)
    {
        m_previous = kelvane::setFilePresenter([path](const kelvane::FileBoxSettings&) { return path; });
    }
    ~FileBoxAnswer() { kelvane::setFilePresenter(std::move(m_previous)); }
    FileBoxAnswer(const FileBoxAnswer&) = delete;
    FileBoxAnswer& operator=(const FileBoxAnswer&) = delete;

private:
    kelvane::FilePresenter m_previous;
};

} // namespace testsupport
