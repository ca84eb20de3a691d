#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "data/tables/VolunteerRegister.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FormVolontari;
}

namespace brevandia {

class VolunteerListModel;

// "Registro dei volontari": the current volunteers (the non-occasional first, then the
// occasional), the facts of the one chosen, and the entries that can be added: an enrolment,
// a correction, an end of service. The chain's check, the register's printout and PDF, the
// yearly closing and the comparison with one.
class FormVolontari final : public QWidget
{
    Q_OBJECT

public:
    explicit FormVolontari(AppContext& context, QWidget* parent = nullptr);
    ~FormVolontari() override;

    // Opens the window's connection and lists the volunteers; a failure is shown and the window
    // stays open.
    void load();

protected:
    // Facts typed and not registered are never lost without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    // What the boxes hold, to tell typing from what the window put there.
    QStringList boxTexts() const;
    void showVolunteers();
    void Grid_Volontari_RowChosen(int row);
    void showFacts(const Volunteer& volunteer);
    // The facts as typed; RefusedVolunteer naming the field for a date that is none.
    VolunteerFacts typedFacts() const;
    void Com_Nuovo_Click();
    void Com_Iscrivi_Click();
    void Com_Rettifica_Click();
    void Com_Cessazione_Click();
    void Com_Verifica_Click();
    void Com_StampaRegistro_Click();
    void Com_PdfRegistro_Click();
    void Com_Chiusura_Click();
    void Com_ConfrontaChiusura_Click();
    // "Collega volontari": the RIAs' names linked to this register; its enrolments listed here.
    void Com_CollegaVolontari_Click();
    // The chosen person's days of service in this year, and the longest run of them.
    void showServiceDays(const Volunteer& volunteer);
    void Com_Attestato_Click();
    // The person chosen in the list as the window loaded them; a message when there is none.
    std::optional<Volunteer> chosen(const QString& forWhat);
    void guarded(const std::function<void()>& work);
    QSqlDatabase db() const;

    AppContext& context_;
    std::unique_ptr<Ui::FormVolontari> ui_;
    VolunteerListModel* list_; // owned by the window
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The person the boxes show, as their latest entry was when chosen.
    std::optional<Volunteer> shown_;
    // The boxes as the window last filled or emptied them.
    QStringList boxesAsShown_;
};

} // namespace brevandia
