/*
 * Answers dialog calls from a queue filled beforehand and logs each box asked for. Message, input,
 * file and print answers share one queue, so a test must queue them in the order the boxes will
 * appear. A box takes the front entry only when it has the right kind. Otherwise the box goes on
 * the unexpected list and gets the cancelled result, and the entry stays where it is for verify()
 * to count.
 */
#include "support/ScriptedDialogs.h"

#include <QPrinter>

namespace brevandia::test {

Dialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Icon icon,
                                         Buttons buttons)
{
    shown_.append({Shown::Kind::Message, text, title, icon, buttons, {}, {}});
    // With No queued and an input box coming first, the input box gets no text, No stays at the
    // front, and verify() then reports two problems: the unexpected input box and one answer never
    // used.
    if (queue_.isEmpty() || !std::holds_alternative<Answer>(queue_.first())) {
        unexpected_ << QStringLiteral("message box: ") + text;
        return Answer::Cancel;
    }
    return std::get<Answer>(queue_.takeFirst());
}

std::optional<QString> ScriptedDialogs::input(const QString& title, const QString& prompt,
                                              QPoint topLeftTwips, const QString& defaultText)
{
    shown_.append({Shown::Kind::Input, prompt, title, Icon::None, Buttons::OkCancel,
                   topLeftTwips, defaultText});
    if (queue_.isEmpty() || !std::holds_alternative<std::optional<QString>>(queue_.first())) {
        unexpected_ << QStringLiteral("input box: ") + title;
        return std::nullopt;
    }
    return std::get<std::optional<QString>>(queue_.takeFirst());
}

template <class Wanted> std::optional<Wanted> ScriptedDialogs::next(const QString& what)
{
    if (queue_.isEmpty() || !std::holds_alternative<Wanted>(queue_.first())) {
        unexpected_ << what;
        return std::nullopt;
    }
    return std::get<Wanted>(queue_.takeFirst());
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title,
                                                     const QString& folder,
                                                     const QString& filter)
{
    Q_UNUSED(filter);
    shown_.append({Shown::Kind::OpenFile, folder, title, Icon::None, Buttons::OkCancel, {},
                   folder});
    const std::optional<FileAnswer> answer = next<FileAnswer>(QStringLiteral("file box: ") + title);
    // Two layers of optional meet here: a missing answer and a queued cancel both come back as no
    // path, but only the missing one was noted by next().
    return answer ? answer->path : std::nullopt;
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString& title,
                                                     const QString& proposedPath,
                                                     const QString& filter)
{
    Q_UNUSED(filter);
    shown_.append({Shown::Kind::SaveFile, proposedPath, title, Icon::None, Buttons::OkCancel,
                   {}, proposedPath});
    const std::optional<FileAnswer> answer = next<FileAnswer>(QStringLiteral("file box: ") + title);
    return answer ? answer->path : std::nullopt;
}

bool ScriptedDialogs::choosePrinter(QPrinter& printer, const QString& title)
{
    shown_.append({Shown::Kind::Print, printer.docName(), title, Icon::None, Buttons::OkCancel,
                   {}, {}});
    const std::optional<PrintAnswer> answer = next<PrintAnswer>(QStringLiteral("print box: ") + title);
    // A cancelled box leaves the printer's settings as the caller made them.
    if (!answer || !answer->pdfPath)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*answer->pdfPath);
    return true;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList texts;
    for (const Shown& box : shown_)
        texts << box.text;
    return texts;
}

void ScriptedDialogs::clear()
{
    // The queue is not emptied, so an answer left over from before still counts in a later
    // verify().
    shown_.clear();
    unexpected_.clear();
    beeps_ = 0;
}

bool ScriptedDialogs::verify(QString* why) const
{
    QStringList problems = unexpected_;
    if (!queue_.isEmpty())
        problems << QStringLiteral("%1 answer(s) never used").arg(queue_.size());
    if (why)
        *why = problems.join(QStringLiteral("; "));
    return problems.isEmpty();
}

} // namespace brevandia::test
