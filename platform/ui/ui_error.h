// UiError: the exception the windows-and-controls layer throws when an operation cannot be done.
#pragma once

#include <QString>

#include <stdexcept>

namespace ui {

class UiError : public std::runtime_error {
public:
    explicit UiError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

}  // namespace ui
