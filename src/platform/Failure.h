#pragma once

#include <QString>
#include <stdexcept>

namespace brevandia {

// A failure whose description is shown to the user as it stands (in Italian).
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description)
    {
    }
    const QString& description() const noexcept { return description_; }

private:
    QString description_;
};

} // namespace brevandia
