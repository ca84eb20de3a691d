#pragma once

#include "data/tables/VolunteerRegister.h"

#include <QAbstractTableModel>
#include <QList>

namespace brevandia {

// The register window's list: one row a person, the non-occasional volunteers first and the
// occasional ones after them. The cells are made when the view shows them, so a register of
// thousands opens as fast as one of fifty once read.
class VolunteerListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Person, Surname, Name, FiscalCode, Birth, Residence, Began, Ended, Occasional,
                  Latest, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    static QString heading(int column);

    // The people as the register gives them (by surname and name); the model orders them
    // into their sections.
    void setVolunteers(QList<Volunteer> people);
    const Volunteer& volunteerAt(int row) const { return people_.at(row); }
    // The row of the person, -1 when not listed.
    int rowOf(qint64 person) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Volunteer> people_;
};

} // namespace brevandia
