#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/RegisterConnection.h"
#include "data/RiaDetailsTable.h"

#include <QPointer>
#include <QStringList>

class QStringListModel;
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FormDettagliRIA;
}

namespace brevandia {

// The RIA details window: how one RIA was activated and travelled, and the volunteers who
// served with their hours and reimbursement. It copies the RIA's date, number and identifier
// and the period's identifier from the quarterly window's fields when it loads, and enables
// that window again however it is closed. It deletes itself on close.
class FormDettagliRIA final : public QWidget
{
    Q_OBJECT

public:
    // The quarterly window's fields read at load (objectName, any widget with a "text").
    static constexpr const char* kQuarterlyDate = "Text_DataRIA";
    static constexpr const char* kQuarterlyNumber = "Text_NumRIA";
    static constexpr const char* kQuarterlyRiaId = "Text_IDria";
    static constexpr const char* kQuarterlyPeriodId = "Text_Index";

    FormDettagliRIA(AppContext& context, QWidget* quarterlyWindow, QWidget* parent = nullptr);
    ~FormDettagliRIA() override;

    // Opens the connection, copies the RIA from the quarterly window and lists its persons;
    // a failure is shown and the window stays open.
    void load();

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

    void copyFromQuarterlyWindow();
    const QSqlDatabase database() const;
    std::optional<qint64> riaId() const;
    // The header as the boxes hold it; nothing (after a warning naming the box) when an
    // odometer is not a number. `kmTotali` gets the kilometres to show.
    std::optional<RiaHeader> readHeader(QString& kmTotali) const;
    RiaPerson readPerson() const;
    void showHeader(const RiaHeader& header);
    // The volunteer box proposes the names on record; a name typed in another case or with
    // other blanks becomes the one on record, so that one person keeps one name.
    void setUpNameCompletion();
    void rememberName(const QString& name);
    QString nameAsOnRecord(const QString& typed) const;

    AppContext& context_;
    QPointer<QWidget> quarterlyWindow_;
    std::unique_ptr<Ui::FormDettagliRIA> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The ID of the person row last clicked in the grid; only a grid click changes it.
    QString SelectedDetailID;
    // The person row as last loaded: a modify or delete is refused when another computer
    // changed it since.
    std::optional<RiaDetailRow> detailAsLoaded_;
    std::optional<RiaDetailRow> detailAsLoadedFor(qint64 personId) const;
    // True while the type box reports its typed text as finished: not a pick from the list.
    bool typingType_ = false;
    // What each team box (departure, return) held when the user entered it: the volunteer's
    // box still holding that value was filled from the team, not typed.
    QHash<const QObject*, QString> teamValueOnEntry_;
    QStringList volunteerNames_;
    QStringListModel* nameModel_ = nullptr;
};

} // namespace brevandia
