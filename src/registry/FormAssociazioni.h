#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/tables/AssociationRecord.h"
#include "data/engine/RegisterConnection.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FormAssociazioni;
}

namespace brevandia {

// The association's registry record (the row with ID 1 of TabellaAssociazione) with its
// logo; opens the expense category settings.
class FormAssociazioni final : public QWidget
{
    Q_OBJECT

public:
    explicit FormAssociazioni(AppContext& context, QWidget* parent = nullptr);
    ~FormAssociazioni() override;

    // Opens the window's connection and loads the record; a failure is shown, the rest of
    // the load is skipped and the window stays open.
    void load();
    // Shows the logo as it is now on disk (a new one was just chosen).
    void reloadLogo();

signals:
    // "Programma": the user asks for the program's settings (recipients, pictures, register).
    void programSettingsRequested();

protected:
    // Typing not saved is never lost without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadAssociationRecord();
    void Com_ModAss_Click();
    // Writes the boxes over the record; false, after saying why, when nothing was saved.
    bool save();
    AssociationRecord typedRecord() const;
    void Com_Impostazioni_Click();
    void Com_Configurazione_Click();
    void Cmd_Exit_Click();

    AppContext& context_;
    std::unique_ptr<Ui::FormAssociazioni> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The record as last loaded: a save is refused when another computer changed it since.
    std::optional<AssociationRecord> recordAsLoaded_;
    // The boxes as the load or the last save left them: anything else was typed since.
    std::optional<AssociationRecord> boxesAsSaved_;
};

} // namespace brevandia
