#pragma once

#include "report/ReportLayout.h"
#include "statement/StatementInputs.h"

#include <QImage>

namespace brevandia {

struct StatementPages
{
    report::ReportLayout page1;
    report::ReportLayout page2;
};

// Fresh copies of both pages filled for the period: each category's cell holds the sum of
// the period's items of that code, the total every item; a null signature leaves the
// signature box empty.
StatementPages fillStatementPages(const StatementInputs& inputs, const QImage& signature);

// The signature picture; a null picture when the file is missing or unreadable, with
// `problem` saying which and naming the file.
QImage readSignature(const QString& path, QString& problem);

} // namespace brevandia
