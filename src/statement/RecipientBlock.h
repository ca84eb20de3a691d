#pragma once

#include "report/ReportLayout.h"

#include <QList>
#include <QStringList>

namespace brevandia {

// The addressee's five lines on page 1, right of "Spett.le": each box runs to the page's right
// edge, and a line longer than that goes on below, in the same font, pushing the next lines
// down into the free space above the title. The block has room for a few such second lines.
inline constexpr int kRecipientLines = 5;

struct RecipientLineRoom
{
    int lines = 1;          // printed lines the text takes
    bool fits = true;       // false: the page cuts it short
    int charactersLeft = 0; // about how many more letters still print, with the others as typed
};

// How the five texts would print, line by line; fewer texts count as empty lines.
QList<RecipientLineRoom> recipientRoom(const QStringList& texts);

// Gives page 1's recipient labels, already filled, the width and height their texts need and
// moves each below the one above: a layout with one-line texts keeps the designed places.
void placeRecipients(report::ReportLayout& page1);

} // namespace brevandia
