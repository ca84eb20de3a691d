#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <variant>

namespace brevandia::test {

// Dialogs for tests: records every box shown and gives the answers queued beforehand. A box
// that nobody expected gets Cancel (or no text) and is reported by unexpected(); verify()
// fails the test then, or when a queued answer was never used.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        enum class Kind { Message, Input, SaveFile, OpenFile, Print } kind;
        QString text; // the message, the input box's prompt, or the file name proposed
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QPoint position;
        QString defaultText;
    };

    // Queue the answer to the next message box or input box.
    void answer(Answer answer) { queue_.append(answer); }
    void answerOk() { answer(Answer::Ok); }
    void answerCancel() { answer(Answer::Cancel); }
    void answerNo() { answer(Answer::No); }
    void type(const QString& text) { queue_.append(std::optional<QString>(text)); }
    void cancelInput() { queue_.append(std::optional<QString>()); }
    // The next save-file box answers `path`, or Annulla.
    void chooseFile(const QString& path) { queue_.append(FileAnswer{path}); }
    void cancelFile() { queue_.append(FileAnswer{}); }
    // The next print box prints to a PDF file at `path` (what "print to file" does), or is
    // cancelled.
    void printToFile(const QString& path) { queue_.append(PrintAnswer{path}); }
    void cancelPrint() { queue_.append(PrintAnswer{}); }

    Answer message(const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 QPoint topLeftTwips, const QString& defaultText) override;
    void beep() override { ++beeps_; }
    std::optional<QString> saveFileName(const QString& title, const QString& proposedPath,
                                        const QString& filter) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder,
                                        const QString& filter) override;
    bool choosePrinter(QPrinter& printer, const QString& title) override;

    const QList<Shown>& shown() const { return shown_; }
    const Shown& last() const { return shown_.last(); }
    QStringList texts() const;
    int beeps() const { return beeps_; }
    QStringList unexpected() const { return unexpected_; }
    int pendingAnswers() const { return int(queue_.size()); }
    // Forget what was shown (the queue must be empty).
    void clear();

    // QVERIFY-style check: true when every box was expected and every answer used.
    bool verify(QString* why) const;

private:
    struct FileAnswer
    {
        std::optional<QString> path;
    };
    struct PrintAnswer
    {
        std::optional<QString> pdfPath;
    };
    template <class Wanted> std::optional<Wanted> next(const QString& what);

    QList<std::variant<Answer, std::optional<QString>, FileAnswer, PrintAnswer>> queue_;
    QList<Shown> shown_;
    QStringList unexpected_;
    int beeps_ = 0;
};

} // namespace brevandia::test

// Fails the test when a box came unexpected or an answer was left unused.
#define VERIFY_DIALOGS(dialogs)                                                                    \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((dialogs).verify(&why_), qPrintable(why_));                                       \
    } while (false)
