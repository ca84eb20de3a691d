/*
 * Finds the sections and controls of a report page by name, changes them in place, and works out
 * where a section stands on the sheet. The setters go through field, which finds the section first
 * and then the control, so a wrong name throws before anything is changed.
 */
#include "report/ReportLayout.h"

#include "platform/Failure.h"

namespace brevandia::report {

// kind keeps its default, Label; the members not set here keep theirs too.
ReportControl textControl(const QString& name, const QRect& box, const QString& caption,
                          double points, bool bold, TextAlignment alignment, bool border)
{
    ReportControl control;
    control.name = name;
    control.box = box;
    control.caption = caption;
    control.fontPoints = points;
    control.bold = bold;
    control.alignment = alignment;
    control.border = border;
    return control;
}

namespace {

// Sections is deduced as const or not, so one body serves both overloads. The first match wins, so
// a later section with the same name cannot be reached.
template <class Sections> auto& findSection(Sections& sections, const QString& layout,
                                            const QString& name)
{
    for (auto& section : sections)
        if (section.name == name)
            return section;
    throw Failure(QStringLiteral("Il report %1 non ha la sezione %2.").arg(layout, name));
}

template <class Section> auto& findControl(Section& section, const QString& layout,
                                           const QString& name)
{
    for (auto& control : section.controls)
        if (control.name == name)
            return control;
    throw Failure(QStringLiteral("Il report %1 non ha il campo %2 nella sezione %3.")
                      .arg(layout, name, section.name));
}

} // namespace

// The reference points into the sections list: adding or removing sections may leave it dangling.
ReportSection& ReportLayout::section(const QString& sectionName)
{
    return findSection(sections, name, sectionName);
}

const ReportSection& ReportLayout::section(const QString& sectionName) const
{
    return findSection(sections, name, sectionName);
}

ReportControl& ReportLayout::field(const QString& sectionName, const QString& controlName)
{
    return findControl(section(sectionName), name, controlName);
}

const ReportControl& ReportLayout::field(const QString& sectionName,
                                         const QString& controlName) const
{
    return findControl(section(sectionName), name, controlName);
}

void ReportLayout::setCaption(const QString& sectionName, const QString& controlName,
                              const QString& text)
{
    field(sectionName, controlName).caption = text;
}

// The control's kind is left as it is; only the picture and the way it is placed change.
void ReportLayout::setPicture(const QString& sectionName, const QString& controlName,
                              const QImage& picture, Qt::Alignment alignment, SizeMode mode)
{
    ReportControl& image = field(sectionName, controlName);
    image.picture = picture;
    image.pictureAlignment = alignment;
    image.sizeMode = mode;
}

// The section is recognised by its address, so pass one that belongs to this layout, not a copy. A
// page footer is measured from the bottom: paper 16838, bottom margin 567 and height 400 put it at
// 15871.
int ReportLayout::sectionTop(const ReportSection& wanted) const
{
    if (wanted.band == Band::PageFooter)
        return paper.height() - margins.bottom() - wanted.height;
    int top = margins.top();
    for (const ReportSection& section : sections) {
        if (&section == &wanted)
            return top;
        // A page footer takes no room in the stack, wherever it stands in the list. With a top
        // margin of 567, a header of 1000 and then a page footer, the next band begins at 1567.
        if (section.band != Band::PageFooter)
            top += section.height;
    }
    return top;
}

} // namespace brevandia::report
