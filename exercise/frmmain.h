#pragma once

#include <QWidget>

namespace tobrin {

// The exercise window.
class frmmain : public QWidget {
    Q_OBJECT

public:
    explicit frmmain(QWidget* parent = nullptr);
};

} // namespace tobrin
