#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class QPrinter;

namespace brevandia {

// Every message box and input box of the program goes through this interface, so that tests
// can script the answers and see what the user was told.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // OkCancelDefaultCancel: a question whose OK destroys something; Enter answers Annulla.
    // YesNoCancel: Sì answers Ok, No answers No, Annulla answers Cancel.
    // YesNoDefaultNo: Sì answers Ok, No answers No and is the default (Enter, Esc).
    enum class Buttons { Ok, OkCancel, OkCancelDefaultCancel, YesNoCancel, YesNoDefaultNo };
    enum class Answer { Ok, Cancel, No };

    virtual ~Dialogs() = default;

    virtual Answer message(const QString& text, const QString& title, Icon icon,
                           Buttons buttons) = 0;

    // Returns the typed text on OK, nothing on Cancel. `topLeftTwips` places the box on the
    // screen (1440 twips an inch); a null point leaves it over the active window.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         QPoint topLeftTwips, const QString& defaultText) = 0;

    virtual void beep() = 0;

    // The save-file box: the chosen path, nothing on Annulla. `proposedPath` names the folder
    // and the file name the box starts with.
    virtual std::optional<QString> saveFileName(const QString& title, const QString& proposedPath,
                                                const QString& filter) = 0;

    // The open-file box: the chosen existing file, nothing on Annulla; it starts in `folder`.
    virtual std::optional<QString> openFileName(const QString& title, const QString& folder,
                                                const QString& filter) = 0;

    // The print box for `printer`: true when the user chose to print.
    virtual bool choosePrinter(QPrinter& printer, const QString& title) = 0;

    // A failure's description: OK only, no icon, no title of its own.
    void failure(const QString& description)
    {
        message(description, QString(), Icon::None, Buttons::Ok);
    }
    void warning(const QString& text)
    {
        message(text, QStringLiteral("ATTENZIONE"), Icon::Warning, Buttons::Ok);
    }
    void information(const QString& text)
    {
        message(text, QStringLiteral("INFORMAZIONE"), Icon::Information, Buttons::Ok);
    }
    bool confirm(const QString& text)
    {
        return message(text, QStringLiteral("ATTENZIONE"), Icon::Warning, Buttons::OkCancel) ==
               Answer::Ok;
    }
    // Asked when a window with unsaved typing closes: Ok saves, No discards, Cancel keeps the
    // window open.
    Answer askToSave()
    {
        return message(QStringLiteral("Salvare le modifiche?"), QStringLiteral("ATTENZIONE"),
                       Icon::Question, Buttons::YesNoCancel);
    }
    // A question whose Sì changes what was sent or recorded: No is the default; true for Sì.
    bool askYesDefaultNo(const QString& text)
    {
        return message(text, QStringLiteral("ATTENZIONE"), Icon::Question,
                       Buttons::YesNoDefaultNo) == Answer::Ok;
    }
    // A delete question: OK deletes, Annulla is the default button.
    bool confirmDelete(const QString& text, Icon icon = Icon::Warning)
    {
        return message(text, QStringLiteral("ATTENZIONE"), icon, Buttons::OkCancelDefaultCancel) ==
               Answer::Ok;
    }
};

} // namespace brevandia
