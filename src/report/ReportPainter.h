#pragma once

#include "report/ReportLayout.h"

#include <QStringList>

class QPainter;
class QPaintDevice;

namespace brevandia::report {

// Scales the painter so that one unit is one twip on the device, origin at the paper's top
// left corner (the device must print the whole sheet, without margins of its own).
void useTwips(QPainter& painter, const QPaintDevice& device);

// Draws the layout as one sheet on a painter whose unit is one twip. Preview, printer and PDF
// all go through here, so they show the same drawing.
void paintPage(QPainter& painter, const ReportLayout& layout);

// The named labels whose text does not fit their box even condensed as far as allowed (a
// one-line box) or in every line the box holds (a taller one): they print cut short.
QStringList fieldsThatDoNotFit(const ReportLayout& layout);

// How many lines the label's caption takes when wrapped at its words in a box `width` twips
// wide (a word longer than the box is broken), and the height of one such line in twips: what
// a layout needs to give a text that may run onto more lines a box of the right height.
int wrappedLineCount(const ReportLayout& layout, const ReportControl& label, int width);
int lineHeight(const ReportLayout& layout, const ReportControl& label);

} // namespace brevandia::report
