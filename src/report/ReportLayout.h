#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

namespace brevandia::report {

// A4 portrait in twips (1440 a inch).
inline constexpr QSize kA4Twips{11906, 16838};

enum class ControlKind { Label, Rectangle, Image };
enum class TextAlignment { Left, Centre, Right };
// Clip draws the picture at its own size, Stretch fills the box, Zoom fills it keeping the
// picture's proportions.
enum class SizeMode { Clip, Stretch, Zoom };

struct ReportControl
{
    ControlKind kind = ControlKind::Label;
    QString name;           // empty for the fixed texts nobody fills
    QRect box;              // twips, from the top left corner of the section
    QString caption;        // labels
    double fontPoints = 0;  // 0: the layout's default font
    bool bold = false;
    TextAlignment alignment = TextAlignment::Left;
    bool border = false;
    // A one-line text a little too wide is condensed to fit; a text that must keep the page's
    // one font (a block whose lines go on below instead) is cut instead, and reported.
    bool condensable = true;
    QImage picture;         // images
    Qt::Alignment pictureAlignment = Qt::AlignCenter;
    SizeMode sizeMode = SizeMode::Clip;
};

// A text label: `name` for the fields a layout fills later, empty for fixed texts.
ReportControl textControl(const QString& name, const QRect& box, const QString& caption,
                          double points, bool bold = false,
                          TextAlignment alignment = TextAlignment::Left, bool border = false);

enum class Band { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

struct ReportSection
{
    QString name;
    Band band = Band::Detail;
    int height = 0; // twips
    QList<ReportControl> controls;
};

// One page of a banded report as data. The page footer stands at the foot of the sheet; the
// other bands follow one another from the top margin.
struct ReportLayout
{
    QString name;    // the report's name, also its preview window's object name
    QString caption; // its preview window's title
    QSize paper = kA4Twips;
    int width = 0;   // width of the report's body
    QMargins margins;
    QString fontFamily = QStringLiteral("Arial");
    double fontPoints = 8.25;
    QList<ReportSection> sections;

    // The section or field by name; throws Failure naming what is missing, since a name
    // that no layout holds is a fault of the program, not of the data.
    ReportSection& section(const QString& sectionName);
    const ReportSection& section(const QString& sectionName) const;
    ReportControl& field(const QString& sectionName, const QString& controlName);
    const ReportControl& field(const QString& sectionName, const QString& controlName) const;

    void setCaption(const QString& sectionName, const QString& controlName, const QString& text);
    void setPicture(const QString& sectionName, const QString& controlName, const QImage& picture,
                    Qt::Alignment alignment, SizeMode mode);

    // Where the section begins on the sheet, in twips from the paper's top edge.
    int sectionTop(const ReportSection& section) const;
};

} // namespace brevandia::report
