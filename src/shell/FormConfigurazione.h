#pragma once

#include "config/AppContext.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FormConfigurazione;
}

namespace brevandia {

// What agg.ini holds beyond the connection, for a user who does not edit files: the five
// recipient lines and the town of the statement, the logo and the signature pictures (copied
// into the register's images folder, so the backup carries them) and the register file.
// Every change is written to agg.ini at once, atomically, and shown.
class FormConfigurazione final : public QWidget
{
    Q_OBJECT

public:
    explicit FormConfigurazione(AppContext& context, QWidget* parent = nullptr);
    ~FormConfigurazione() override;

    void load();

signals:
    // A new logo or signature was copied in: the windows that show them load them again.
    void picturesChanged();

protected:
    // Typing not saved is never lost without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void Cmd_Salva_Click();
    // Writes the recipients and the town to agg.ini; false, after saying why, when it failed.
    bool save();
    QStringList typedTexts() const;
    void Cmd_Logo_Click();
    void Cmd_Firma_Click();
    void Cmd_Registro_Click();
    void Cmd_Ripristina_Click();
    // Copies a picture the user picked into the images folder under `name`, as JPEG.
    void choosePicture(const QString& title, const QString& targetPath);
    void showOutcome(const QString& text);

    AppContext& context_;
    // The recipient and town boxes as loaded or last saved.
    QStringList textsAsSaved_;
    std::unique_ptr<Ui::FormConfigurazione> ui_;
};

} // namespace brevandia
