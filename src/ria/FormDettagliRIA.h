#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "data/readers/ServiceDays.h"
#include "data/tables/VolunteerRegister.h"
#include "data/tables/RiaDetailsTable.h"

#include <QPointer>
#include <QStringList>

class QStandardItemModel;
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FormDettagliRIA;
}

namespace brevandia {

// The RIA whose details a window shows, as the quarterly window loaded it: the RIA and the
// period its volunteers are filed under.
struct RiaOfPeriod
{
    qint64 riaId = 0;
    qint64 periodId = 0;
    QString number;
    QString date; // dd/mm/yyyy
};

// The RIA details window: how one RIA was activated and travelled, and the volunteers who
// served with their hours and reimbursement. It belongs to one RIA of one quarterly window,
// given when it is made; it enables that window again however it is closed, and deletes
// itself on close.
class FormDettagliRIA final : public QWidget
{
    Q_OBJECT

public:
    FormDettagliRIA(AppContext& context, QWidget* quarterlyWindow, const RiaOfPeriod& ria,
                    QWidget* parent = nullptr);
    ~FormDettagliRIA() override;

    // Opens the connection and lists the RIA's persons; a failure is shown and the window
    // stays open.
    void load();

    qint64 riaId() const { return ria_.riaId; }

signals:
    // A volunteer row was written: the totals shown elsewhere are read again.
    void detailsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadRiaDetails();
    void MSFlexGrid1_Click(int row);
    void Cmd_Add_Click();
    void Cmd_Mod_Click();
    void Cmd_DelNominativo_Click();
    void Cmd_Exit_Click();
    void Combo2_Click();
    void Com_Attestato_Click();

    void showRia();
    const QSqlDatabase database() const;
    // The header as the boxes hold it; nothing (after a warning naming the box) when an
    // odometer is not a number. `kmTotali` gets the kilometres to show.
    std::optional<RiaHeader> readHeader(QString& kmTotali) const;
    RiaPerson readPerson() const;
    // Nothing for an empty box: the stored value stays.
    static std::optional<QString> unlessEmpty(const QString& text);
    void showHeader(const RiaHeader& header);
    // The volunteer box proposes the names on record; a name typed in another case or with
    // other blanks becomes the one on record, so that one person keeps one name.
    void setUpNameCompletion();
    void rememberName(const QString& name);
    QString nameAsOnRecord(const QString& typed) const;
    // A click on a button of this window while the name list is open closes the list and
    // presses the button, as the user meant: the list would otherwise swallow the click.
    bool passClickThroughNameList(QEvent* event);
    // Before a row is stored: asks whether to store it anyway when it takes the volunteer past
    // the days of service an employed volunteer may be away from work for. False: not stored.
    // Before a row is stored: the person of the register of volunteers the name stands for, or
    // nobody; when the name is enrolled in no entry, or the person was not in service on the
    // RIA's date, only after the user answered that the row is stored anyway. Nothing when
    // the row is not to be stored.
    std::optional<std::optional<qint64>> confirmVolunteer(const QString& name,
                                                          const std::optional<QDate>& riaDate);
    // A modify that names another person links the row to them, after the same question as an
    // add; false when the row is not to be changed.
    bool relinkVolunteer(const QString& typedName, const std::optional<RiaDetailRow>& stored,
                         PersonChange& change);
    bool confirmServiceLimits(const VolunteerRef& volunteer, const RiaPerson& person,
                              const std::optional<QDate>& riaDate);

    AppContext& context_;
    QPointer<QWidget> quarterlyWindow_;
    const RiaOfPeriod ria_;
    std::unique_ptr<Ui::FormDettagliRIA> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The ID of the person row last clicked in the grid; only a grid click changes it.
    QString SelectedDetailID;
    // The person row as last loaded: a modify or delete is refused when another computer
    // changed it since.
    std::optional<RiaDetailRow> detailAsLoaded_;
    std::optional<RiaDetailRow> detailAsLoadedFor(qint64 personId) const;
    // Asked first by every write of this RIA's rows: false when its period's statement was
    // sent and the user does not go on.
    bool mayChangeRia();
    // True while the type box reports its typed text as finished: not a pick from the list.
    bool typingType_ = false;
    // What each team box (departure, return) held when the user entered it: the volunteer's
    // box still holding that value was filled from the team, not typed.
    QHash<const QObject*, QString> teamValueOnEntry_;
    QStringList volunteerNames_;
    QStandardItemModel* nameModel_ = nullptr;
    // Whether the association keeps a register of volunteers: the box then offers its people.
    bool keepsRegister_ = false;
    // The text the list of people was last filled for.
    std::optional<QString> offeredFor_;
    // Fills the list with the register's people whose name holds `typed`.
    void offerPeopleFor(const QString& typed);
    // The person picked from the list, or of the row clicked, while the box holds their name.
    std::optional<qint64> pickedPerson_;
};

} // namespace brevandia
