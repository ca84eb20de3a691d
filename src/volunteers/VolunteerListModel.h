#pragma once

#include "data/tables/VolunteerRegister.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <functional>

namespace brevandia {

// The register window's list: one row a person, the non-occasional volunteers first and the
// occasional ones after them. The people are read a page at a time, when the view first shows
// one of its rows, and their cells made then: a register of thousands opens as fast as one of
// fifty.
class VolunteerListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Person, Surname, Name, FiscalCode, Birth, Residence, Began, Ended, Occasional,
                  Latest, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    static QString heading(int column);

    // Reads `count` people from the `first` (from 0), in the list's order; throws Failure.
    using Pages = std::function<QList<Volunteer>(int first, int count)>;
    static constexpr int kPageRows = 100;

    // A list of `rows` people read by `pages`; nothing is read until a row is asked for.
    void setSource(int rows, Pages pages);
    // The person of the row, read now if not yet; throws Failure when the register does.
    Volunteer volunteerAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The row's person, its page read when not yet; nullptr past the people read.
    const Volunteer* personAt(int row) const;

    int rows_ = 0;
    Pages pages_;
    mutable QHash<int, QList<Volunteer>> read_; // by page number

};

} // namespace brevandia
