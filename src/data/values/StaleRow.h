#pragma once

#include "platform/Failure.h"

#include <QString>
#include <optional>

namespace brevandia {

// Texts for a write refused because another computer changed or removed the row after this
// window loaded it; `what` names the row ("la RIA 12/2026").
QString changedElsewhereText(const QString& what);
QString removedElsewhereText(const QString& what);

// Inside the write's transaction: throws Failure unless the row as stored now is the row as
// the window loaded it. Nothing is checked when the window gave no loaded row.
template <class Row>
void requireAsLoaded(const std::optional<Row>& stored, const std::optional<Row>& loaded,
                     const QString& what)
{
    if (!loaded)
        return;
    if (!stored)
        throw Failure(removedElsewhereText(what));
    if (!(*stored == *loaded))
        throw Failure(changedElsewhereText(what));
}

} // namespace brevandia
