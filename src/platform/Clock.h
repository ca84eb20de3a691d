#pragma once

#include <QDate>
#include <optional>

namespace brevandia {

// Today's date; tests fix it.
class Clock
{
public:
    QDate today() const { return fixed_ ? *fixed_ : QDate::currentDate(); }
    void setToday(QDate date) { fixed_ = date; }

private:
    std::optional<QDate> fixed_;
};

} // namespace brevandia
