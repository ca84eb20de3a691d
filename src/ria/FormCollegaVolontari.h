#pragma once

#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "data/readers/NameLinks.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FormCollegaVolontari;
}

namespace brevandia {

// "Collega volontari": the names the RIAs' rows spell that no person of the register of
// volunteers is linked to yet, each with its rows, its first and last RIA date and the person
// of the same name; the user links the proposed ones, links one by hand to a chosen person,
// or enrols the unmatched ones in one go. Nothing is written before the user has seen, in a
// confirmation, everything that will be; each action is one transaction.
class FormCollegaVolontari final : public QWidget
{
    Q_OBJECT

public:
    explicit FormCollegaVolontari(AppContext& context, QWidget* parent = nullptr);
    ~FormCollegaVolontari() override;

    // Opens the connection and lists the names; a failure is shown and the window stays open.
    void load();

signals:
    // Rows were linked or people enrolled: windows that show the register read it again.
    void registerChanged();

private:
    void LoadNames();
    void MSFlexGrid1_Click(int row);
    void Com_CollegaProposti_Click();
    void Com_CollegaScelto_Click();
    void Com_IscriviNonTrovati_Click();
    void Cmd_Exit_Click();

    const QSqlDatabase database() const;
    // Asks with `lines` listed (the first ones, when there are many); true on OK.
    bool confirmListing(const QString& opening, const QStringList& lines,
                        const QString& closing = QString());
    void afterWriting(const QString& done);

    AppContext& context_;
    std::unique_ptr<Ui::FormCollegaVolontari> ui_;
    ConnectionSettings settings_;
    std::unique_ptr<RegisterConnection> connection_;
    // The names as last listed, in the grid's order, and the register's people.
    QList<NameProposal> proposals_;
    QList<Volunteer> people_;
    QHash<qint64, QString> labels_; // each person as the lists name them
    // The name clicked in the grid; only a grid click sets it, a reload forgets it.
    std::optional<qsizetype> selected_;
};

} // namespace brevandia
