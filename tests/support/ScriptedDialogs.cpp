#include "support/ScriptedDialogs.h"

namespace brevandia::test {

Dialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Icon icon,
                                         Buttons buttons)
{
    shown_.append({Shown::Kind::Message, text, title, icon, buttons, {}, {}});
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

QStringList ScriptedDialogs::texts() const
{
    QStringList texts;
    for (const Shown& box : shown_)
        texts << box.text;
    return texts;
}

void ScriptedDialogs::clear()
{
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
